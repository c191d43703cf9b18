#pragma once

#include <string>

#include "cryptbridge/ACError.h"

namespace PlatformCryptBridge {

// Sets *error (when given) to a framework error "<what>" followed by the first reason on libcrypto's error queue,
// and empties the queue so that no stale reason reaches an unrelated caller on this thread.
void failWithOpenSSL(ACError* error, const char* what);

// Sets *error to a framework error of our own text, emptying the queue as well.
void failWithFramework(ACError* error, const char* what);

// Sets *error to the bridge's own case.
void failWithMessage(ACError* error, const char* text);

} // namespace PlatformCryptBridge

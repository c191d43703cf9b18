#pragma once
// The JSON helpers on RapidJSON: documents, nodes, array iterators and their exception.

#include "svcrypto/svcrypto_JSONArrayIterator.h"
#include "svcrypto/svcrypto_JSONDocument.h"
#include "svcrypto/svcrypto_JSONException.h"
#include "svcrypto/svcrypto_JSONNode.h"

/*
 * Checks text for strict UTF-8 and turns text that fails the check into UTF-8. The converter runs
 * the validator first and copies valid text unchanged, so only the rest is re-encoded.
 */
#include "ogf/ogf_convert.h"
#include "ogf_internal.h"

#include <stdio.h>
#include <string.h>

/* Decodes one sequence per turn: the lead byte gives the number n of continuation bytes and the
   top bits of cp. Zero bytes count as valid, and so does an empty range. */
int ogf_utf8_valid(const char* text, size_t length)
{
    const unsigned char* p = (const unsigned char*)text;
    const unsigned char* end = p + length;
    while (p < end) {
        unsigned char c = *p;
        size_t n;
        uint32_t cp;
        if (c < 0x80) {
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return 0;
        }
        /* The lead byte and its n followers must all fit, so a sequence cut off by the end fails
           before p[i] is read. */
        if ((size_t)(end - p) <= n)
            return 0;
        for (size_t i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return 0;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        /* Overlong forms, surrogates and code points past U+10FFFF. */
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        p += n + 1;
    }
    return 1;
}

char* ogf_json_convert_text(const char* text)
{
    if (!text)
        return ogf_xstrdup("");
    size_t length = strlen(text);
    if (ogf_utf8_valid(text, length))
        return ogf_xstrdup(text);
    /* Not UTF-8: read every byte as Latin-1, so nothing invalid reaches a peer or a log. */
    fprintf(stderr, "ogf-json warning: text is not valid UTF-8, written as Latin-1\n");
    /* The zero-filled buffer supplies the terminator. Bytes from 0x80 up become two: 0xE9 gives
       0xC3 0xA9. */
    char* out = ogf_xcalloc(length * 4 + 1, 1);
    unsigned char* o = (unsigned char*)out;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
        if (*p < 0x80) {
            *o++ = *p;
        } else {
            *o++ = (unsigned char)(0xC0 | (*p >> 6));
            *o++ = (unsigned char)(0x80 | (*p & 0x3F));
        }
    }
    return out;
}

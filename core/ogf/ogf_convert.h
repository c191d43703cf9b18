#ifndef SORVANE_OGF_CONVERT_H
#define SORVANE_OGF_CONVERT_H

/*
 * JSON text <-> object tree. Symbols travel as "SYM('name')" strings, integers that do not fit
 * 32 bits as "INT64('digits')" strings. Diagnostics go to standard error.
 *
 * Threads: any thread, on trees that thread holds.
 */

#include "ogf/ogf.h"

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OGF_CONVERT_INDENT 0x01    /* indented output, sorted keys */
#define OGF_CONVERT_ROOT_NAME 0x04 /* root_name names the wrapper */
#define OGF_CONVERT_NO_ROOT 0x10   /* no wrapper object */

/* Deepest tree written or read; deeper input is refused with an error. */
#define OGF_CONVERT_MAX_DEPTH 2048

typedef struct ogf_convert_options {
    uint32_t flags;
    const char* root_name;
} ogf_convert_options;

/* Callbacks of the generic tree walk. */
typedef struct ogf_convert_ops {
    int (*open_element)(void* context, const char* name, int type, const void* aux);
    int (*close_element)(void* context);
    int (*attribute)(void* context, const char* name, const char* format, ...);
    int (*add_simple_element)(void* context, int type, const char* name, const char* format, ...);
    char* (*convert_text)(void* context, const char* text);
    void (*free_text)(void* context, char* text);
    void* context;
    const ogf_convert_options* options;
} ogf_convert_ops;

/*
 * Parses text (or buffer/length when text is NULL) into *out (refcnt 1). 0, or:
 * -1 no out pointer or no input; -2 not JSON (Jansson's message on standard error);
 * -3 not an object or array, or without OGF_CONVERT_NO_ROOT not a one-member object;
 * -4/-5 the member or its value cannot be read. options NULL means flags 1, no name.
 */
int ogf_json_import(const char* text, const char* buffer, size_t length, ogf_t** out,
                    const ogf_convert_options* options);
/*
 * Writes tree to stream, or (stream NULL) stores a malloc'd text and its length. 0 or -1.
 * No tree: 0 and nothing written.
 */
int ogf_json_export(const ogf_t* tree, FILE* stream, char** text, size_t* length,
                    const ogf_convert_options* options);

/* The walk: 0 or -1 (a type that has no JSON form, a tree deeper than the limit). */
int ogf_convert_parse_ogf(const ogf_convert_ops* ops, const ogf_t* node, const char* name, int depth);
/* Root name of a hash: the options' name, the "type" symbol's name or "ogf". 0 and a malloc'd
 * name, or -1. */
int ogf_convert_fing_root_name(const ogf_convert_options* options, const ogf_t* root, char** name);
/* Sets the "type" entry of a hash root to the symbol of name. */
void ogf_convert_set_root_type(ogf_t* root, const char* name);

/* Valid UTF-8 text copied, else every byte read as Latin-1 and re-encoded. malloc'd. */
char* ogf_json_convert_text(const char* text);
int ogf_utf8_valid(const char* text, size_t length);

/* Readable indented JSON of any node for logs (never fails: a node without a JSON form is named). */
char* ogf_dump_text(const ogf_t* node);
void ogf_dump(const ogf_t* node, FILE* stream);

#ifdef __cplusplus
}
#endif

#endif

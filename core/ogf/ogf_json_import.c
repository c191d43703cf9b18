#include "ogf/ogf_convert.h"
#include "ogf/ogf_symbol.h"
#include "ogf_internal.h"

#include <jansson.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define SYM_PREFIX "SYM('"
#define INT64_PREFIX "INT64('"
#define FORM_SUFFIX "')"
/* Peer text printed in a diagnostic is cut here. */
#define RAW_NODE_MAX 1024

static const char* form_body(const char* text, size_t length, const char* prefix, size_t* body_length)
{
    size_t p = strlen(prefix);
    if (length < p + 2 || strncmp(text, prefix, p) != 0 || strcmp(text + length - 2, FORM_SUFFIX) != 0)
        return NULL;
    *body_length = length - p - 2;
    return text + p;
}

static int int64_body(const char* body, size_t n, int64_t* out)
{
    char digits[32];
    if (n == 0 || n >= sizeof digits)
        return 0;
    memcpy(digits, body, n);
    digits[n] = '\0';
    char* end = NULL;
    errno = 0;
    long long value = strtoll(digits, &end, 10);
    if (errno || end != digits + n || digits[0] == ' ' || digits[0] == '+')
        return 0;
    *out = value;
    return 1;
}

static int is_int64_form(const char* text)
{
    size_t n = 0;
    const char* body = form_body(text, strlen(text), INT64_PREFIX, &n);
    int64_t value;
    return body && int64_body(body, n, &value);
}

static ogf_t* convert_string(const json_t* value)
{
    const char* text = json_string_value(value);
    size_t length = json_string_length(value);
    size_t n = 0;
    const char* body = form_body(text, length, SYM_PREFIX, &n);
    if (body) {
        char* name = ogf_xmalloc(n + 1);
        memcpy(name, body, n);
        name[n] = '\0';
        ogf_sym_t id = ogf_str2sym(name);
        free(name);
        return id ? ogf_new_symbol(id) : ogf_new_string("");
    }
    body = form_body(text, length, INT64_PREFIX, &n);
    int64_t number;
    if (body && int64_body(body, n, &number))
        return ogf_new_int64(number);
    return ogf_new_string(text);
}

static ogf_t* convert_integer(json_int_t value)
{
    if (value >= INT32_MIN && value <= INT32_MAX)
        return ogf_new_int((int32_t)value);
    return ogf_new_int64((int64_t)value);
}

static int fits_int32(json_int_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

/* ---------------------------------------------------------------- numeric arrays */

typedef struct measure {
    int kind;      /* 0 unknown, 1 int, 2 double, 4 string, 10 int64 */
    int levels;    /* 1..3 */
    int32_t dims[3];
    int bad_bool;  /* Jansson type of a boolean met, else 0 */
} measure_t;

static int measure_level(const json_t* array, int level, measure_t* m)
{
    size_t n = json_array_size(array);
    if (n == 0 || n > INT32_MAX)
        return -1;
    if (m->dims[level - 1] == 0)
        m->dims[level - 1] = (int32_t)n;
    else if (m->dims[level - 1] != (int32_t)n)
        return -1; /* ragged: only a list keeps every element */
    for (size_t i = 0; i < n; ++i) {
        const json_t* e = json_array_get(array, i);
        int nested = json_is_array(e);
        if (nested) {
            if (level >= 3)
                return -1;
            if (m->levels && m->levels <= level)
                return -1;
            if (measure_level(e, level + 1, m) < 0)
                return -1;
            continue;
        }
        if (m->levels == 0)
            m->levels = level;
        else if (m->levels != level)
            return -1;
        switch (json_typeof(e)) {
        case JSON_OBJECT:
        case JSON_NULL:
            return -1;
        case JSON_TRUE:
        case JSON_FALSE:
            m->bad_bool = (int)json_typeof(e);
            return -1;
        case JSON_INTEGER: {
            int kind = fits_int32(json_integer_value(e)) ? 1 : 10;
            if (m->kind == 0 || (m->kind == 1 && kind == 10))
                m->kind = kind;
            else if (m->kind == 4 || (m->kind == 2 && kind == 10))
                return -1;
            break;
        }
        case JSON_REAL:
            if (m->kind == 0 || m->kind == 1)
                m->kind = 2;
            else if (m->kind != 2)
                return -1;
            break;
        case JSON_STRING:
            if (m->kind == 0) {
                if (is_int64_form(json_string_value(e)))
                    return -1;
                m->kind = 4;
            } else if (m->kind != 4) {
                return -1;
            }
            break;
        default:
            return -1;
        }
    }
    return 0;
}

/* The array node's type code, or 0 for a list. */
int ogf_json_measure_array(const json_t* array, int32_t dims[3]);
int ogf_json_measure_array(const json_t* array, int32_t dims[3])
{
    measure_t m = {0};
    int ok = measure_level(array, 1, &m) == 0;
    if (m.bad_bool) {
        fprintf(stderr, "JSON->OGF parse error.\nBad type %d received while parsing numeric array...\n", m.bad_bool);
        char* raw = json_dumps(array, JSON_INDENT(2) | JSON_PRESERVE_ORDER);
        if (raw) {
            if (strlen(raw) > RAW_NODE_MAX)
                strcpy(raw + RAW_NODE_MAX - 3, "...");
            fprintf(stderr, "Raw node:\n%s\n", raw);
            free(raw);
        }
    }
    if (!ok || m.kind == 0 || m.levels == 0)
        return 0;
    int code = m.kind + 0x10 * (m.levels + 1);
    switch (code) {
    case OGF_TYPE_INT_ARRAY:
    case OGF_TYPE_DOUBLE_ARRAY:
    case OGF_TYPE_STRING_ARRAY:
    case OGF_TYPE_INT64_ARRAY:
    case OGF_TYPE_INT_ARRAY2:
    case OGF_TYPE_DOUBLE_ARRAY2:
    case OGF_TYPE_INT_ARRAY3:
    case OGF_TYPE_DOUBLE_ARRAY3:
        break;
    default:
        return 0;
    }
    for (int i = 0; i < 3; ++i)
        dims[i] = m.dims[i];
    return code;
}

static ogf_t* fill_data_array(const json_t* array, int code, const int32_t dims[3])
{
    ogf_t* node;
    switch (code) {
    case OGF_TYPE_INT_ARRAY:
        node = ogf_new_int_array(dims[0], NULL);
        break;
    case OGF_TYPE_INT64_ARRAY:
        node = ogf_new_int64_array(dims[0], NULL);
        break;
    case OGF_TYPE_DOUBLE_ARRAY:
        node = ogf_new_double_array(dims[0], NULL);
        break;
    case OGF_TYPE_STRING_ARRAY: {
        node = ogf_new_string_array(dims[0], NULL);
        char** strings = node->p.data;
        for (int32_t i = 0; i < dims[0]; ++i) {
            free(strings[i]);
            strings[i] = ogf_xstrdup(json_string_value(json_array_get(array, (size_t)i)));
        }
        return node;
    }
    case OGF_TYPE_INT_ARRAY2:
        node = ogf_new_int_array2(dims[0], dims[1], NULL);
        break;
    case OGF_TYPE_DOUBLE_ARRAY2:
        node = ogf_new_double_array2(dims[0], dims[1], NULL);
        break;
    case OGF_TYPE_INT_ARRAY3:
        node = ogf_new_int_array3(dims[0], dims[1], dims[2], NULL);
        break;
    default:
        node = ogf_new_double_array3(dims[0], dims[1], dims[2], NULL);
        break;
    }
    int levels = (code >> 4) - 1;
    int kind = code & 0x0F;
    /* Elements in row-major order: the dimensions were checked equal at every level. */
    size_t total = (size_t)dims[0] * (size_t)(levels > 1 ? dims[1] : 1) * (size_t)(levels > 2 ? dims[2] : 1);
    char* out = levels == 1 ? node->p.data : (char*)node->rows + (levels == 2 ? (size_t)dims[0] : (size_t)dims[0] * (size_t)dims[1]) * sizeof(void*);
    for (size_t at = 0; at < total; ++at) {
        const json_t* e = array;
        size_t rest = at;
        if (levels == 3) {
            e = json_array_get(e, rest / ((size_t)dims[1] * (size_t)dims[2]));
            rest %= (size_t)dims[1] * (size_t)dims[2];
        }
        if (levels >= 2) {
            e = json_array_get(e, rest / (size_t)dims[levels - 1]);
            rest %= (size_t)dims[levels - 1];
        }
        e = json_array_get(e, rest);
        if (kind == 1)
            ((int32_t*)out)[at] = (int32_t)json_integer_value(e);
        else if (kind == 10)
            ((int64_t*)out)[at] = (int64_t)json_integer_value(e);
        else
            ((double*)out)[at] = json_number_value(e);
    }
    return node;
}

/* ---------------------------------------------------------------- values */

typedef struct import_frame {
    const json_t* value; /* object or array */
    ogf_t* node;
    void* iter;          /* objects */
    size_t index;        /* arrays */
} import_frame_t;

static void place(ogf_t* parent, ogf_sym_t key, ogf_t* node)
{
    if (OGF_IS_LIST(parent)) {
        if (ogf_list_append(parent, node) < 0)
            ogf_unref(node);
    } else if (ogf_hash_set(parent, key, node) < 0) {
        ogf_unref(node);
    }
}

/* A scalar or data array at once; NULL for a container the caller must walk. */
static ogf_t* convert_leaf(const json_t* value)
{
    switch (json_typeof(value)) {
    case JSON_STRING:
        return convert_string(value);
    case JSON_INTEGER:
        return convert_integer(json_integer_value(value));
    case JSON_REAL:
        return ogf_new_double(json_real_value(value));
    case JSON_TRUE:
        return ogf_new_symbol(ogf_str2sym("true"));
    case JSON_FALSE:
        return ogf_new_symbol(ogf_str2sym("false"));
    case JSON_NULL:
        return ogf_new_none();
    case JSON_ARRAY: {
        int32_t dims[3] = {0, 0, 0};
        int code = ogf_json_measure_array(value, dims);
        return code ? fill_data_array(value, code, dims) : NULL;
    }
    default:
        return NULL;
    }
}

/* Converts a JSON value without recursion. */
ogf_t* ogf_json_parse_node(const json_t* value);
ogf_t* ogf_json_parse_node(const json_t* value)
{
    ogf_t* result = convert_leaf(value);
    if (result)
        return result;
    result = json_is_object(value) ? ogf_new_hash() : ogf_new_list();
    import_frame_t* frames = ogf_xmalloc(16 * sizeof(import_frame_t));
    size_t depth = 0, capacity = 16;
    frames[depth++] = (import_frame_t){value, result, json_is_object(value) ? json_object_iter((json_t*)value) : NULL, 0};
    while (depth > 0) {
        import_frame_t* f = &frames[depth - 1];
        const json_t* child;
        ogf_sym_t key = 0;
        if (json_is_object(f->value)) {
            if (!f->iter) {
                depth--;
                continue;
            }
            const char* name = json_object_iter_key(f->iter);
            child = json_object_iter_value(f->iter);
            f->iter = json_object_iter_next((json_t*)f->value, f->iter);
            key = ogf_str2sym(name);
            if (!key) {
                fprintf(stderr, "ogf-json error: unable to find symbol '%s'\n", name);
                continue;
            }
        } else {
            if (f->index >= json_array_size(f->value)) {
                depth--;
                continue;
            }
            child = json_array_get(f->value, f->index++);
        }
        ogf_t* parent = f->node;
        ogf_t* leaf = convert_leaf(child);
        if (leaf) {
            place(parent, key, leaf);
            continue;
        }
        ogf_t* container = json_is_object(child) ? ogf_new_hash() : ogf_new_list();
        place(parent, key, container);
        if (depth == capacity) {
            capacity *= 2;
            frames = ogf_xrealloc(frames, capacity * sizeof(import_frame_t));
        }
        frames[depth++] =
            (import_frame_t){child, container, json_is_object(child) ? json_object_iter((json_t*)child) : NULL, 0};
    }
    free(frames);
    return result;
}

int ogf_json_import(const char* text, const char* buffer, size_t length, ogf_t** out,
                    const ogf_convert_options* options)
{
    static const ogf_convert_options defaults = {OGF_CONVERT_INDENT, NULL};
    if (!options)
        options = &defaults;
    if (!out || (!text && (!buffer || length == 0)))
        return -1;
    json_error_t error;
    json_t* document = text ? json_loads(text, 0, &error) : json_loadb(buffer, length, 0, &error);
    if (!document) {
        fprintf(stderr, "OGF-JSON converter: %s\n", error.text);
        return -2;
    }
    const json_t* value = document;
    if (!json_is_object(document) && !json_is_array(document)) {
        json_decref(document);
        return -3;
    }
    if (!(options->flags & OGF_CONVERT_NO_ROOT)) {
        if (!json_is_object(document) || json_object_size(document) != 1) {
            json_decref(document);
            return -3;
        }
        void* iter = json_object_iter(document);
        if (!iter) {
            json_decref(document);
            return -4;
        }
        value = json_object_iter_value(iter);
        if (!value) {
            json_decref(document);
            return -5;
        }
    }
    ogf_t* root = ogf_json_parse_node(value);
    json_decref(document);
    if (!(options->flags & OGF_CONVERT_NO_ROOT) && (options->flags & OGF_CONVERT_ROOT_NAME) && options->root_name
        && options->root_name[0] && OGF_IS_HASH(root))
        ogf_convert_set_root_type(root, options->root_name);
    *out = root;
    return 0;
}

void ogf_convert_set_root_type(ogf_t* root, const char* name)
{
    ogf_sym_t id = ogf_str2sym(name);
    if (OGF_IS_HASH(root) && id)
        ogf_hash_set_symbol(root, ogf_str2sym("type"), id);
}

/*
 * Walks a tree and reports it to a set of callbacks, and supplies the callbacks that build a
 * Jansson document from it. ogf_convert_parse_ogf visits containers with a stack of its own and
 * calls open, add and close; the JSON writer keeps a matching stack of open elements and puts each
 * new value into the top one. build_document joins the two, and ogf_json_export and ogf_dump_text
 * print what it returns. The walk does not look at the result of an open, so the writer must push
 * an entry for every open, even a failed one, or the closes would pop the wrong element.
 */
#include "ogf/ogf_convert.h"
#include "ogf/ogf_symbol.h"
#include "ogf_internal.h"

#include <jansson.h>

#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* ---------------------------------------------------------------- the walk */

typedef struct convert_frame {
    const ogf_t* node;
    size_t first; /* of its entries in the walk's entry block */
    int32_t count;
    int32_t next;
    /* The list item to visit next; unused for hashes, which go by first, count and next. */
    const ogf_list_item_t* item;
    int depth;
    /* Whether an open was issued for this node, so that a root without wrapper gets no close
       either. */
    int opened;
} convert_frame_t;

/* Names of the symbols a walk met, so that a tree of many entities asks the shared table, under its lock, once per
   name rather than once per entry. Counter ids are dense, so the low bits pick the slot. */
typedef struct name_cache {
    /* An id of 0 marks a free slot, and a name is valid only while its slot holds the matching id.
       Ids 5 and 261 share slot 5, where the later one replaces the earlier. */
    ogf_sym_t ids[256];
    const char* names[256];
} name_cache_t;

static const char* cached_name(name_cache_t* cache, ogf_sym_t id)
{
    unsigned slot = id & 255u;
    /* Without the test for 0, an id of 0 would match a free slot and return a name that was never
       set. */
    if (id && cache->ids[slot] == id)
        return cache->names[slot];
    const char* name = ogf_sym2str(id);
    /* A failed lookup is not remembered, so an id without a name asks the table again each time. */
    if (name) {
        cache->ids[slot] = id;
        cache->names[slot] = name;
    }
    return name;
}

/* Set while a dump runs: unwritable types become placeholders instead of failing the walk. */
static _Thread_local int lenient_walk;

/* In a normal walk the -1 stops the conversion. In a lenient walk the placeholder is written as a
   string, for example "<ogf type 0x33>" for a hash array, and the walk goes on if the callback
   succeeds. */
static int unsupported(const ogf_convert_ops* ops, const char* name, int type)
{
    if (lenient_walk) {
        char text[64];
        snprintf(text, sizeof text, "<ogf type 0x%X>", type);
        return ops->add_simple_element(ops->context, OGF_TYPE_STRING, name, "%s", text);
    }
    fprintf(stderr, "ogf-convert error: OGF type %d (0x%X) non implémenté\n", type, type);
    return -1;
}

/* Passes a text through the optional conversion. The converted text is released right after the
   add, so a callback that wants to keep it must copy it. For symbols the id follows the text as a
   second variadic argument, and the callback has to read them in that order. */
static void add_text(const ogf_convert_ops* ops, int type, const char* name, const char* text, ogf_sym_t id, int with_id)
{
    char* t = ops->convert_text ? ops->convert_text(ops->context, text) : (char*)text;
    if (with_id)
        ops->add_simple_element(ops->context, type, name, "%s", t, id);
    else
        ops->add_simple_element(ops->context, type, name, "%s", t);
    if (ops->convert_text && ops->free_text)
        ops->free_text(ops->context, t);
}

/* Arrays are leaves: written element by element between an open and a close. */
static int walk_array(const ogf_convert_ops* ops, const ogf_t* node, const char* name, int open)
{
    int type = node->common.type;
    if (open)
        ops->open_element(ops->context, name, type, NULL);
    /* The high half of the type code gives the shape: 0x21 >> 4 is 2 for one dimension, 0x32 >> 4
       is 3 for two, 0x42 >> 4 is 4 for three. */
    if ((type >> 4) == 2) {
        for (int32_t i = 0; i < node->v.dim1; ++i) {
            switch (type) {
            case OGF_TYPE_INT_ARRAY:
                ops->add_simple_element(ops->context, 0, NULL, "%d", ((int32_t*)node->p.data)[i]);
                break;
            case OGF_TYPE_DOUBLE_ARRAY:
                ops->add_simple_element(ops->context, 0, NULL, "%.10g", ((double*)node->p.data)[i]);
                break;
            case OGF_TYPE_INT64_ARRAY:
                ops->add_simple_element(ops->context, 0, NULL, "%lld", (long long)((int64_t*)node->p.data)[i]);
                break;
            default:
                /* Of the one-dimensional types walk_leaf lets through, only string arrays are left
                   for this branch. */
                add_text(ops, 0, NULL, ((char**)node->p.data)[i], 0, 0);
                break;
            }
        }
    } else if ((type >> 4) == 3) {
        ops->attribute(ops->context, "rows", "%d", node->v.dim1);
        ops->attribute(ops->context, "columns", "%d", node->p.dims.dim2);
        for (int32_t r = 0; r < node->v.dim1; ++r) {
            /* A row is opened with type 0 and no name, which the JSON writer turns into a nested
               array: a 2x3 array becomes [[a,b,c],[d,e,f]]. */
            ops->open_element(ops->context, NULL, 0, NULL);
            const void* row = ((void**)node->rows)[r];
            for (int32_t c = 0; c < node->p.dims.dim2; ++c) {
                if (type == OGF_TYPE_INT_ARRAY2)
                    ops->add_simple_element(ops->context, 0, NULL, "%d", ((const int32_t*)row)[c]);
                else
                    ops->add_simple_element(ops->context, 0, NULL, "%.10g", ((const double*)row)[c]);
            }
            ops->close_element(ops->context);
        }
    } else {
        ops->attribute(ops->context, "dim1", "%d", node->v.dim1);
        ops->attribute(ops->context, "dim2", "%d", node->p.dims.dim2);
        ops->attribute(ops->context, "dim3", "%d", node->p.dims.dim3);
        for (int32_t i = 0; i < node->v.dim1; ++i) {
            ops->open_element(ops->context, NULL, 0, NULL);
            for (int32_t j = 0; j < node->p.dims.dim2; ++j) {
                ops->open_element(ops->context, NULL, 0, NULL);
                /* The row table is flat: in a 2x3x4 array, i = 1 and j = 2 select row 1*3+2 = 5,
                   the last. The product is taken in size_t so that it cannot overflow 32 bits. */
                const void* row = ((void**)node->rows)[(size_t)i * (size_t)node->p.dims.dim2 + (size_t)j];
                for (int32_t k = 0; k < node->p.dims.dim3; ++k) {
                    if (type == OGF_TYPE_INT_ARRAY3)
                        ops->add_simple_element(ops->context, 0, NULL, "%d", ((const int32_t*)row)[k]);
                    else
                        ops->add_simple_element(ops->context, 0, NULL, "%.10g", ((const double*)row)[k]);
                }
                ops->close_element(ops->context);
            }
            ops->close_element(ops->context);
        }
    }
    if (open)
        ops->close_element(ops->context);
    return 0;
}

/* A node that is not a hash or a list; 0 or -1. */
static int walk_leaf(const ogf_convert_ops* ops, const ogf_t* node, const char* name, int depth, name_cache_t* names)
{
    int type = node->common.type;
    switch (type) {
    case OGF_TYPE_EMPTY:
        /* Nothing is written, so a hash entry with an empty node leaves no key in the output. */
        return 0;
    case OGF_TYPE_INT:
        /* The comma drops the callback's result: a value that could not be added is lost, but the
           walk continues. */
        return ops->add_simple_element(ops->context, 1, name, "%d", node->v.i), 0;
    case OGF_TYPE_DOUBLE:
        return ops->add_simple_element(ops->context, 2, name, "%.10g", node->p.d), 0;
    case OGF_TYPE_NONE:
        return ops->add_simple_element(ops->context, 9, name, ""), 0;
    case OGF_TYPE_INT64:
        return ops->add_simple_element(ops->context, 10, name, "%lld", (long long)node->p.i64), 0;
    case OGF_TYPE_STRING:
        add_text(ops, 4, name, node->p.str ? node->p.str : "", 0, 0);
        return 0;
    case OGF_TYPE_SYMBOL: {
        /* Names stay where they are while the table lives. */
        const char* symbol = cached_name(names, node->v.sym);
        /* A symbol without a name still sends a null text before its id, which keeps the argument
           order the callback expects for type 5. */
        if (symbol)
            add_text(ops, 5, name, symbol, node->v.sym, 1);
        else
            ops->add_simple_element(ops->context, 5, name, "%u", (const char*)NULL, node->v.sym);
        return 0;
    }
    case OGF_TYPE_INT_ARRAY:
    case OGF_TYPE_DOUBLE_ARRAY:
    case OGF_TYPE_STRING_ARRAY:
    case OGF_TYPE_INT64_ARRAY:
    case OGF_TYPE_INT_ARRAY2:
    case OGF_TYPE_DOUBLE_ARRAY2:
    case OGF_TYPE_REAL6_ARRAY2:
    case OGF_TYPE_REAL7_ARRAY2:
    case OGF_TYPE_DOUBLE_ARRAY3:
    case OGF_TYPE_REAL6_ARRAY3: {
        /* A root array without wrapper is the document's own array. */
        int open = !(depth == 0 && ops->options && (ops->options->flags & OGF_CONVERT_NO_ROOT));
        /* These types hold doubles like the plain double arrays. A copy of the node on the stack
           carries the changed type, so the tree stays untouched; the copy shares the rows and must
           not be released. */
        if (type == OGF_TYPE_REAL6_ARRAY2 || type == OGF_TYPE_REAL7_ARRAY2) {
            ogf_t alias = *node;
            alias.common.type = OGF_TYPE_DOUBLE_ARRAY2;
            return walk_array(ops, &alias, name, open);
        }
        if (type == OGF_TYPE_REAL6_ARRAY3) {
            ogf_t alias = *node;
            alias.common.type = OGF_TYPE_DOUBLE_ARRAY3;
            return walk_array(ops, &alias, name, open);
        }
        return walk_array(ops, node, name, open);
    }
    default:
        return unsupported(ops, name, type);
    }
}

/* Returns 0, also when there is nothing to walk, or -1 for an unsupported type or a tree that is
   too deep. After a failure the elements still open get no close call, so the caller should
   discard what was built. The root is passed with depth 0, the only depth at which the no-root
   flag has an effect. */
int ogf_convert_parse_ogf(const ogf_convert_ops* ops, const ogf_t* node, const char* name, int depth)
{
    if (!ops || !node)
        return 0;
    name_cache_t names;
    /* Clearing the ids is enough, since names are read only after an id has matched. */
    memset(names.ids, 0, sizeof names.ids);
    if (!OGF_IS_CONTAINER(node))
        return walk_leaf(ops, node, name, depth, &names);
    /* Only containers need options here; walk_leaf copes without them. */
    if (!ops->options)
        ogf_fatal(__func__, "options");
    int no_root = (ops->options->flags & OGF_CONVERT_NO_ROOT) != 0;

    size_t capacity = 16, count = 0;
    convert_frame_t* frames = ogf_xmalloc(capacity * sizeof(convert_frame_t));
    /* The entries of every open hash, each frame's after its parent's. */
    ogf_stack_t entries = {0};
    int result = 0;

/* Pushing can move frames, so the f of the loop must not be used afterwards. The macro declares
   its own f, which hides the outer one: an argument that mentions f would read the new frame,
   which is why the child's depth is computed before the call. A root hash is opened with type 0,
   nested ones with the hash type. */
#define CONVERT_PUSH(n, nm, d)                                                                                         \
    do {                                                                                                               \
        if (count == capacity) {                                                                                       \
            capacity *= 2;                                                                                             \
            frames = ogf_xrealloc(frames, capacity * sizeof(convert_frame_t));                                         \
        }                                                                                                              \
        convert_frame_t* f = &frames[count++];                                                                         \
        memset(f, 0, sizeof *f);                                                                                       \
        f->node = (n);                                                                                                 \
        f->depth = (d);                                                                                                \
        f->opened = !((d) == 0 && no_root);                                                                            \
        if (f->opened)                                                                                                 \
            ops->open_element(ops->context, (nm), OGF_IS_HASH(n) ? ((d) == 0 ? 0 : OGF_TYPE_HASH) : OGF_TYPE_LIST,     \
                              NULL);                                                                                   \
        if (OGF_IS_HASH(n)) {                                                                                          \
            f->first = entries.count;                                                                                  \
            f->count = ogf_hash_collect((n), &entries);                                                                \
        } else {                                                                                                       \
            f->item = (n)->p.list;                                                                                     \
        }                                                                                                              \
    } while (0)

    CONVERT_PUSH(node, name, depth);
    /* Room for "0x" with eight hex digits and the terminator, 11 bytes. The buffer is reused for
       the next unnamed key, so a callback may not keep the pointer. */
    char unnamed[16];
    while (count > 0 && result == 0) {
        convert_frame_t* f = &frames[count - 1];
        const ogf_t* child = NULL;
        const char* child_name = "";
        int have = 0;
        if (OGF_IS_HASH(f->node)) {
            if (f->next < f->count) {
                /* Addressed by index from the start of the block, because collecting a nested hash
                   may have moved the block since the last turn. */
                const ogf_hash_entry_t* entry = entries.items[f->first + (size_t)f->next++];
                child = entry->node;
                child_name = cached_name(&names, entry->key);
                if (!child_name) {
                    snprintf(unnamed, sizeof unnamed, "0x%08x", entry->key);
                    child_name = unnamed;
                }
                have = 1;
            }
        } else if (f->item) {
            child = f->item->node;
            f->item = f->item->next;
            have = 1;
        }
        if (!have) {
            if (f->opened)
                ops->close_element(ops->context);
            /* Nested hashes have already removed their entries, so this frame's are the last in
               the block. With 3 entries in the root and 2 in a child, the child starts at 3 and
               the count falls from 5 back to 3. */
            if (OGF_IS_HASH(f->node))
                entries.count = f->first;
            count--;
            continue;
        }
        if (!child)
            continue; /* an empty list slot has no JSON form */
        int child_depth = f->depth + 1;
        if (OGF_IS_CONTAINER(child)) {
            /* Only containers are held to the limit: one exactly at the maximum depth is still
               written, and so are the plain values inside it. */
            if (child_depth > OGF_CONVERT_MAX_DEPTH) {
                fprintf(stderr, "ogf-convert error: tree deeper than %d levels\n", OGF_CONVERT_MAX_DEPTH);
                result = -1;
                break;
            }
            CONVERT_PUSH(child, child_name, child_depth);
        } else {
            result = walk_leaf(ops, child, child_name, child_depth, &names);
        }
    }
#undef CONVERT_PUSH
    ogf_stack_free(&entries);
    free(frames);
    return result;
}

/* Picks the key that wraps the document: the name from the options if its flag is set and it is
   not empty, else the symbol stored under "type", else "ogf". On success the caller owns the name
   and must free it; on failure it is NULL. */
int ogf_convert_fing_root_name(const ogf_convert_options* options, const ogf_t* root, char** name)
{
    if (!name)
        return -1;
    *name = NULL;
    if (!OGF_IS_HASH(root)) {
        fprintf(stderr, "ogf-convert error: the root of a wrapped document must be a hash\n");
        return -1;
    }
    if (options && (options->flags & OGF_CONVERT_ROOT_NAME) && options->root_name && options->root_name[0]) {
        *name = ogf_xstrdup(options->root_name);
        return 0;
    }
    ogf_sym_t id = ogf_str2sym("ogf");
    ogf_t* type = ogf_hash_get(root, ogf_str2sym("type"));
    /* A "type" entry that is not a symbol node, such as a string, is passed over and the fallback
       stays. */
    if (OGF_TYPE(type) == OGF_TYPE_SYMBOL)
        id = type->v.sym;
    *name = ogf_sym2str_dup(id);
    if (!*name) {
        fprintf(stderr, "ogf-convert error: Symbol 0x%08X non trouvé\n", id);
        return -1;
    }
    return 0;
}

/* ---------------------------------------------------------------- the JSON writer */

typedef struct json_writer {
    json_t** stack; /* current element on top; NULL where an open made nothing */
    size_t count;
    size_t capacity;
} json_writer_t;

static json_t* current_element(json_writer_t* w)
{
    return w->count ? w->stack[w->count - 1] : NULL;
}

/* The stack only borrows its elements: each is owned by its parent, and the document at the bottom
   by build_document. Popping an entry or freeing the stack therefore releases no JSON value. */
static void enter_json_node(json_writer_t* w, json_t* element)
{
    if (w->count == w->capacity) {
        w->capacity = w->capacity ? w->capacity * 2 : 32;
        w->stack = ogf_xrealloc(w->stack, w->capacity * sizeof(json_t*));
    }
    w->stack[w->count++] = element;
}

/* Puts value into the current element; takes the value's reference. */
static int put(json_writer_t* w, const char* name, json_t* value)
{
    json_t* current = current_element(w);
    if (!value)
        return -1;
    /* Jansson's "_new" calls take over the reference even when they fail, so value must not be
       released after them. */
    if (json_is_array(current))
        return json_array_append_new(current, value);
    if (json_is_object(current) && name) {
        const size_t length = strlen(name);
        /* The nocheck setters trust the key to be UTF-8, so it is tested here, and a name that
           fails is converted first. */
        if (ogf_utf8_valid(name, length))
            return json_object_setn_new_nocheck(current, name, length, value);
        char* key = ogf_json_convert_text(name);
        int r = json_object_set_new_nocheck(current, key, value);
        free(key);
        return r;
    }
    /* Nothing has taken the value on this path, so its reference is dropped here to keep the
       promise made to callers. */
    json_decref(value);
    return -1;
}

static int ogf_json_open_element(void* context, const char* name, int type, const void* aux)
{
    (void)aux;
    json_writer_t* w = context;
    int named = name && name[0];
    int dims = type >> 4;
    json_t* element = NULL;
    /* Type 0 is decided by the name: with one it is the wrapped root hash and becomes an object,
       without one it is a row of an array and becomes an array. */
    if (type == OGF_TYPE_HASH || (type == 0 && named))
        element = json_object();
    else if (type == OGF_TYPE_LIST || dims == 2 || dims == 3 || dims == 4 || type == 0)
        element = json_array();
    if (element) {
        /* put uses up one reference whether it succeeds or not. The extra one keeps the element
           alive until its outcome has been handled. */
        json_incref(element);
        if (put(w, named ? name : "", element) < 0) {
            json_decref(element);
            element = NULL;
        } else {
            json_decref(element); /* the parent holds it now */
        }
    }
    /* Done on failure too: the NULL entry makes later adds inside this element fail, and the
       matching close removes it. */
    enter_json_node(w, element);
    return element ? 0 : -1;
}

static int ogf_json_close_element(void* context)
{
    json_writer_t* w = context;
    /* The document at the bottom is never popped, so there is a current element throughout the
       walk. */
    if (w->count > 1)
        w->count--;
    return 0;
}

/* Dimensions are dropped because nested JSON arrays show their own lengths. The callback must
   still exist, since walk_array calls it without a test for NULL. */
static int ogf_json_attribute(void* context, const char* name, const char* format, ...)
{
    (void)context;
    (void)name;
    (void)format;
    return 0;
}

/* A JSON string of text: valid UTF-8 as it is, any other text read as Latin-1 (ogf_json_convert_text). The text
   reaches the writer unconverted, so valid text, nearly all of it, is checked once and copied once. */
static json_t* string_value(const char* text)
{
    const size_t length = strlen(text);
    if (ogf_utf8_valid(text, length))
        return json_stringn_nocheck(text, length);
    char* converted = ogf_json_convert_text(text);
    json_t* value = json_string(converted);
    free(converted);
    return value;
}

/* "SYM('name')" of a symbol's name, converted as any text. */
static json_t* symbol_value(const char* text)
{
    char buffer[300];
    const size_t n = strlen(text);
    /* Five characters before the name, two after it and the terminator make n + 8. A name of 292
       characters just fills the buffer, one of 293 goes to the heap. */
    char* form = n + 8 > sizeof buffer ? ogf_xmalloc(n + 8) : buffer;
    memcpy(form, "SYM('", 5);
    memcpy(form + 5, text, n);
    memcpy(form + 5 + n, "')", 3);
    json_t* value = string_value(form);
    if (form != buffer)
        free(form);
    return value;
}

/* JSON has no NaN or infinity and json_real refuses them, so they are written as 0.0 instead of
   losing the element. */
static json_t* real_or_zero(double value)
{
    return json_real(isfinite(value) ? value : 0.0);
}

/* The type says which variadic arguments follow, and for type 0 the format does. Reading an
   argument as another type than the caller passed is undefined, so this switch and the calls in
   the walk have to change together. */
static int ogf_json_add_simple_element(void* context, int type, const char* name, const char* format, ...)
{
    json_writer_t* w = context;
    va_list args;
    va_start(args, format);
    json_t* value = NULL;
    switch (type) {
    case 1:
        value = json_integer(va_arg(args, int));
        break;
    case 2:
        value = real_or_zero(va_arg(args, double));
        break;
    case 4: {
        const char* text = va_arg(args, const char*);
        value = string_value(text ? text : "");
        if (!value) {
            fprintf(stderr, "Warning: bad string encoding for json object '%s' !\n", name ? name : "");
            value = json_string("");
        }
        break;
    }
    case 5: {
        const char* text = va_arg(args, const char*);
        ogf_sym_t id = va_arg(args, ogf_sym_t);
        /* Only these exact spellings become JSON booleans; a symbol named "True" is written as
           "SYM('True')". */
        if (text && (strcmp(text, "true") == 0 || strcmp(text, "TRUE") == 0)) {
            value = json_true();
        } else if (text && (strcmp(text, "false") == 0 || strcmp(text, "FALSE") == 0)) {
            value = json_false();
        } else if (text) {
            value = symbol_value(text);
        } else {
            char buffer[32];
            snprintf(buffer, sizeof buffer, "SYM('%u')", id);
            value = json_string(buffer);
        }
        break;
    }
    case 9:
        value = json_null();
        break;
    case 10: {
        long long v = va_arg(args, long long);
        /* Values beyond 32 bits become a marked string: 3000000000 is written as
           "INT64('3000000000')", while 7 stays a plain number and looks like an int. Elements of
           int64 arrays come in as type 0 and stay numbers at any size. */
        if (v >= INT32_MIN && v <= INT32_MAX) {
            value = json_integer(v);
        } else {
            char buffer[32];
            snprintf(buffer, sizeof buffer, "INT64('%lld')", v);
            value = json_string(buffer);
        }
        break;
    }
    case 0:
        /* The format text is compared literally, so a spelling that is not listed here creates no
           element. */
        if (strcmp(format, "%s") == 0) {
            const char* text = va_arg(args, const char*);
            value = string_value(text ? text : "");
        } else if (strcmp(format, "%.10g") == 0) {
            value = real_or_zero(va_arg(args, double));
        } else if (strcmp(format, "%u") == 0) {
            value = json_integer(va_arg(args, unsigned int));
        } else if (strcmp(format, "%d") == 0) {
            value = json_integer(va_arg(args, int));
        } else if (strcmp(format, "%lld") == 0) {
            value = json_integer(va_arg(args, long long));
        }
        break;
    }
    va_end(args);
    /* put has consumed the value even when it fails, so there is nothing to release. */
    if (!value || put(w, name, value) < 0) {
        fprintf(stderr, "Warning: no element created for json object '%s' !\n", name ? name : "");
        return -1;
    }
    return 0;
}

/* Builds the JSON document of tree; NULL on failure. */
static json_t* build_document(const ogf_t* tree, const ogf_convert_options* options)
{
    ogf_json_use_allocator();
    char* root_name = NULL;
    /* A wrapped document needs a hash as its root; without the wrapper any node is accepted. */
    if (!(options->flags & OGF_CONVERT_NO_ROOT) && ogf_convert_fing_root_name(options, tree, &root_name) < 0)
        return NULL;
    /* With a wrapper the result is {"name": {...}}. Without one, a hash's entries go straight into
       the document, and a non-hash root fills an array, so a lone int 5 gives [5]. */
    json_t* document = OGF_IS_HASH(tree) ? json_object() : json_array();
    json_writer_t writer = {0};
    enter_json_node(&writer, document);
    /* No text conversion in the walk: the writer checks and converts each text as it makes its value. */
    ogf_convert_ops ops = {ogf_json_open_element,
                           ogf_json_close_element,
                           ogf_json_attribute,
                           ogf_json_add_simple_element,
                           NULL,
                           NULL,
                           &writer,
                           options};
    int result = ogf_convert_parse_ogf(&ops, tree, root_name ? root_name : "", 0);
    free(writer.stack);
    free(root_name);
    if (result != 0) {
        /* Whatever the walk had built before it stopped hangs from the document and goes with it. */
        json_decref(document);
        return NULL;
    }
    return document;
}

static size_t dump_flags(const ogf_convert_options* options)
{
    /* Keys are sorted only in the indented form. */
    return (options->flags & OGF_CONVERT_INDENT) ? (JSON_INDENT(2) | JSON_SORT_KEYS) : JSON_COMPACT;
}

/* The printed text, grown in our own block: Jansson's own text buffer would be made in the region, and copying
   the text out of it at the end is a pass over the whole text. */
typedef struct text_sink {
    char* text;
    /* Does not count the terminator, which is written only after the dump has finished. */
    size_t length;
    size_t capacity;
} text_sink_t;

static int append_text(const char* buffer, size_t size, void* data)
{
    text_sink_t* sink = data;
    if (sink->capacity - sink->length <= size) { /* room for the terminator too */
        size_t capacity = sink->capacity ? sink->capacity : 4096;
        /* Doubles until at least one byte is left over: for an empty sink, 4096 bytes of text
           already need a block of 8192. */
        while (capacity - sink->length <= size) {
            if (capacity > SIZE_MAX / 2)
                return -1;
            capacity *= 2;
        }
        /* Kept in a separate variable so that after a failed realloc the sink still owns the old
           block, which ogf_json_export then frees. The -1 makes Jansson stop the dump. */
        char* grown = realloc(sink->text, capacity);
        if (!grown)
            return -1;
        sink->text = grown;
        sink->capacity = capacity;
    }
    memcpy(sink->text + sink->length, buffer, size);
    sink->length += size;
    return 0;
}

/* Writes to stream when there is one, otherwise to a new block in *text that the caller frees.
   With neither, it only reports whether the document can be built. A missing tree returns 0 and
   leaves *text and *length unset, so callers should initialise them. */
int ogf_json_export(const ogf_t* tree, FILE* stream, char** text, size_t* length, const ogf_convert_options* options)
{
    static const ogf_convert_options defaults = {OGF_CONVERT_INDENT, NULL};
    if (!options)
        options = &defaults;
    if (!tree)
        return 0;
    /* The document and whatever Jansson makes while printing it live in the region and go with it. */
    ogf_json_region_t region;
    /* Has to be open before the first JSON value is made and stay open until printing is over. */
    ogf_json_region_open(&region);
    json_t* document = build_document(tree, options);
    int result = document ? 0 : -1;
    if (document && stream) {
        result = json_dumpf(document, stream, dump_flags(options)) == 0 ? 0 : -1;
    } else if (document && text && length) {
        text_sink_t sink = {NULL, 0, 0};
        /* A dump that delivered no text counts as a failure, since there would be no block to
           terminate. Otherwise the terminator fits, because append_text keeps a byte spare. */
        if (json_dump_callback(document, append_text, &sink, dump_flags(options)) == 0 && sink.text) {
            sink.text[sink.length] = '\0';
            *text = sink.text;
            *length = sink.length;
        } else {
            free(sink.text);
            result = -1;
        }
    }
    /* From here on document is invalid, with no decref needed. The returned text survives because
       append_text took it from realloc. */
    ogf_json_region_close(&region);
    return result;
}

/* Gives a string for the caller to free in every case, with a short note in place of the tree when
   there is no node or no document. The wrapper is left out so that a node of any type can be
   shown. */
char* ogf_dump_text(const ogf_t* node)
{
    if (!node)
        return ogf_xstrdup("(no node)");
    static const ogf_convert_options options = {OGF_CONVERT_INDENT | OGF_CONVERT_NO_ROOT, NULL};
    lenient_walk = 1;
    json_t* document = build_document(node, &options);
    /* Reset as soon as the walk is done, or later exports on this thread would write placeholders
       where they should fail. */
    lenient_walk = 0;
    char* text = document ? json_dumps(document, JSON_INDENT(2) | JSON_SORT_KEYS) : NULL;
    json_decref(document);
    if (!text)
        return ogf_xstrdup("(tree too deep to dump)");
    char* copy = ogf_xstrdup(text);
    free(text);
    return copy;
}

/* Falls back to stderr without a stream, and a null node prints as "(no node)". */
void ogf_dump(const ogf_t* node, FILE* stream)
{
    char* text = ogf_dump_text(node);
    fprintf(stream ? stream : stderr, "%s\n", text);
    free(text);
}

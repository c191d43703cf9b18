/*
 * Creates, counts, frees and reads the nodes of the object tree. Two counters decide a node's
 * life: refcnt for holders outside the tree and attach for the containers it sits in; it is freed
 * once both are 0. A new node starts with refcnt 1, and ogf_attach turns such a reference into an
 * attachment. Freeing works through a stack of pending nodes instead of recursion, and the
 * allocation helpers abort when memory runs out, so their callers need no null checks.
 */
#include "ogf/ogf.h"
#include "ogf_internal.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Does not return, which is what lets the allocation helpers promise a usable pointer. */
void ogf_fatal(const char* function, const char* condition)
{
    fprintf(stderr, "%s: ogf: Assertion `%s' failed.\n", function, condition);
    abort();
}

void* ogf_xmalloc(size_t size)
{
    /* malloc(0) may return NULL, which would be taken for a lack of memory, so at least one byte
       is asked for. */
    void* p = malloc(size ? size : 1);
    if (!p)
        ogf_fatal(__func__, "out of memory");
    return p;
}

void* ogf_xcalloc(size_t count, size_t size)
{
    void* p = calloc(count ? count : 1, size ? size : 1);
    if (!p)
        ogf_fatal(__func__, "out of memory");
    return p;
}

void* ogf_xrealloc(void* old, size_t size)
{
    /* A size of 0 is raised to 1 because realloc could otherwise free the block and return NULL. */
    void* p = realloc(old, size ? size : 1);
    if (!p)
        ogf_fatal(__func__, "out of memory");
    return p;
}

/* text must not be NULL; callers in this file replace a NULL by "" first. */
char* ogf_xstrdup(const char* text)
{
    size_t n = strlen(text) + 1;
    char* copy = ogf_xmalloc(n);
    memcpy(copy, text, n);
    return copy;
}

void ogf_stack_push(ogf_stack_t* stack, void* item)
{
    /* Starts from a zeroed stack: the first push makes room for 32 items, the 33rd for 64, and so
       on by doubling. */
    if (stack->count == stack->capacity) {
        stack->capacity = stack->capacity ? stack->capacity * 2 : 32;
        stack->items = ogf_xrealloc(stack->items, stack->capacity * sizeof(void*));
    }
    stack->items[stack->count++] = item;
}

void* ogf_stack_pop(ogf_stack_t* stack)
{
    /* NULL means empty and ends the loop in ogf_delete, so NULL must not be pushed; release_child
       skips null children. */
    return stack->count ? stack->items[--stack->count] : NULL;
}

void ogf_stack_free(ogf_stack_t* stack)
{
    free(stack->items);
    stack->items = NULL;
    stack->count = stack->capacity = 0;
}

/* ---------------------------------------------------------------- creation */

ogf_t* ogf_new(uint8_t type)
{
    /* Zeroed memory is what makes a new hash or list empty and gives a new node an attach count of
       0. */
    ogf_t* ogf = ogf_xcalloc(1, sizeof(ogf_t));
    ogf->common.type = type;
    ogf->common.refcnt = 1;
    return ogf;
}

ogf_t* ogf_new_int(int32_t value)
{
    ogf_t* ogf = ogf_new(OGF_TYPE_INT);
    ogf->v.i = value;
    return ogf;
}

ogf_t* ogf_new_int64(int64_t value)
{
    ogf_t* ogf = ogf_new(OGF_TYPE_INT64);
    ogf->p.i64 = value;
    return ogf;
}

ogf_t* ogf_new_double(double value)
{
    ogf_t* ogf = ogf_new(OGF_TYPE_DOUBLE);
    ogf->p.d = value;
    return ogf;
}

ogf_t* ogf_new_symbol(ogf_sym_t id)
{
    ogf_t* ogf = ogf_new(OGF_TYPE_SYMBOL);
    ogf->v.sym = id;
    return ogf;
}

ogf_t* ogf_new_string(const char* text)
{
    ogf_t* ogf = ogf_new(OGF_TYPE_STRING);
    ogf->p.str = ogf_xstrdup(text ? text : "");
    return ogf;
}

ogf_t* ogf_new_none(void)
{
    return ogf_new(OGF_TYPE_NONE);
}

ogf_t* ogf_new_hash(void)
{
    return ogf_new(OGF_TYPE_HASH);
}

ogf_t* ogf_new_list(void)
{
    return ogf_new(OGF_TYPE_LIST);
}

/* Without src the elements stay zero. A negative length counts as 0, and the data pointer is still
   non-null then, because ogf_xcalloc allocates at least one byte. */
static ogf_t* new_array1(uint8_t type, int32_t n, size_t element, const void* src)
{
    if (n < 0)
        n = 0;
    ogf_t* ogf = ogf_new(type);
    ogf->v.dim1 = n;
    ogf->p.data = ogf_xcalloc((size_t)n, element);
    if (src && n)
        memcpy(ogf->p.data, src, (size_t)n * element);
    return ogf;
}

ogf_t* ogf_new_int_array(int32_t n, const int32_t* src)
{
    return new_array1(OGF_TYPE_INT_ARRAY, n, sizeof(int32_t), src);
}

ogf_t* ogf_new_int64_array(int32_t n, const int64_t* src)
{
    return new_array1(OGF_TYPE_INT64_ARRAY, n, sizeof(int64_t), src);
}

ogf_t* ogf_new_double_array(int32_t n, const double* src)
{
    return new_array1(OGF_TYPE_DOUBLE_ARRAY, n, sizeof(double), src);
}

ogf_t* ogf_new_string_array(int32_t n, const char* const* src)
{
    /* NULL is passed as src so that the caller's pointers are not copied in: the array owns its
       strings and free_payload frees them one by one. */
    ogf_t* ogf = new_array1(OGF_TYPE_STRING_ARRAY, n, sizeof(char*), NULL);
    char** strings = ogf->p.data;
    /* Uses the stored length, not n, which may be negative. */
    for (int32_t i = 0; i < ogf->v.dim1; ++i)
        strings[i] = ogf_xstrdup(src && src[i] ? src[i] : "");
    return ogf;
}

/* Rows live in one block: the row pointers, then the elements. */
static ogf_t* new_array_rows(uint8_t type, int32_t dim1, int32_t dim2, int32_t dim3, size_t element,
                             const void* src)
{
    if (dim1 < 0)
        dim1 = 0;
    if (dim2 < 0)
        dim2 = 0;
    if (dim3 < 0)
        dim3 = 0;
    /* The high four bits of the type code are the number of dimensions plus one, so 4 means three
       dimensions. */
    int three = (type >> 4) == 4;
    /* With 8-byte pointers, a 2 by 3 int array has 2 rows of 3, a 16-byte header and 24 bytes of
       elements; row 1 starts at byte 16 + 12 = 28. A 2 by 3 by 4 array has 6 rows of 4. */
    size_t rows = three ? (size_t)dim1 * (size_t)dim2 : (size_t)dim1;
    size_t per_row = three ? (size_t)dim3 : (size_t)dim2;
    size_t header = rows * sizeof(void*);
    char* block = ogf_xcalloc(1, header + rows * per_row * element);
    void** row = (void**)block;
    for (size_t r = 0; r < rows; ++r)
        row[r] = block + header + r * per_row * element;
    /* The rows follow one another without gaps, so one copy fills them from a flat, row by row
       source. */
    if (src && rows * per_row != 0)
        memcpy(block + header, src, rows * per_row * element);
    ogf_t* ogf = ogf_new(type);
    ogf->v.dim1 = dim1;
    ogf->p.dims.dim2 = dim2;
    ogf->p.dims.dim3 = three ? dim3 : 0;
    ogf->rows = block;
    return ogf;
}

ogf_t* ogf_new_int_array2(int32_t dim1, int32_t dim2, const int32_t* src)
{
    return new_array_rows(OGF_TYPE_INT_ARRAY2, dim1, dim2, 0, sizeof(int32_t), src);
}

ogf_t* ogf_new_double_array2(int32_t dim1, int32_t dim2, const double* src)
{
    return new_array_rows(OGF_TYPE_DOUBLE_ARRAY2, dim1, dim2, 0, sizeof(double), src);
}

ogf_t* ogf_new_int_array3(int32_t dim1, int32_t dim2, int32_t dim3, const int32_t* src)
{
    return new_array_rows(OGF_TYPE_INT_ARRAY3, dim1, dim2, dim3, sizeof(int32_t), src);
}

ogf_t* ogf_new_double_array3(int32_t dim1, int32_t dim2, int32_t dim3, const double* src)
{
    return new_array_rows(OGF_TYPE_DOUBLE_ARRAY3, dim1, dim2, dim3, sizeof(double), src);
}

/* ---------------------------------------------------------------- counters and freeing */

/* Drops one attachment of a child of a node being freed; a child left unheld joins the stack. */
static void release_child(ogf_t* child, ogf_stack_t* pending)
{
    if (!child)
        return;
    /* A child is detached at most as often as it was attached; at 0 the subtraction would break
       the count. */
    OGF_ASSERT(child->common.attach > 0);
    child->common.attach--;
    /* A child that a handle still counts, or that sits in another container, outlives this parent. */
    if (child->common.attach == 0 && child->common.refcnt == 0)
        ogf_stack_push(pending, child);
}

/* Fits release_child to the callback form of ogf_hash_entries_free, with the stack as its context. */
static void release_entry_node(ogf_t* node, void* pending)
{
    release_child(node, pending);
}

/* Frees what the node owns but not the node itself. Children are not freed here either: those left
   unheld go on the stack for ogf_delete. */
static void free_payload(ogf_t* ogf, ogf_stack_t* pending)
{
    switch (ogf->common.type) {
    case OGF_TYPE_EMPTY:
    case OGF_TYPE_INT:
    case OGF_TYPE_DOUBLE:
    case OGF_TYPE_SYMBOL:
    case OGF_TYPE_NONE:
    case OGF_TYPE_INT64:
        break;
    case OGF_TYPE_STRING:
        free(ogf->p.str);
        break;
    case OGF_TYPE_HASH:
        ogf_hash_entries_free(ogf->p.hash, release_entry_node, pending);
        ogf->p.hash = NULL;
        ogf_hash_index_free(ogf);
        break;
    case OGF_TYPE_LIST: {
        ogf_list_index_free(ogf);
        ogf_list_item_t* item = ogf->p.list;
        while (item) {
            /* Read before the item is freed, as the link lies in the item. */
            ogf_list_item_t* next = item->next;
            release_child(item->node, pending);
            free(item);
            item = next;
        }
        ogf->p.list = NULL;
        ogf->rows = NULL;
        break;
    }
    case OGF_TYPE_STRING_ARRAY: {
        char** strings = ogf->p.data;
        for (int32_t i = 0; i < ogf->v.dim1; ++i)
            free(strings[i]);
        free(strings);
        break;
    }
    case OGF_TYPE_INT_ARRAY:
    case OGF_TYPE_DOUBLE_ARRAY:
    case OGF_TYPE_SYMBOL_ARRAY:
    case OGF_TYPE_REAL6_ARRAY:
    case OGF_TYPE_REAL7_ARRAY:
    case OGF_TYPE_INT64_ARRAY:
        free(ogf->p.data);
        break;
    case OGF_TYPE_INT_ARRAY2:
    case OGF_TYPE_DOUBLE_ARRAY2:
    case OGF_TYPE_REAL6_ARRAY2:
    case OGF_TYPE_REAL7_ARRAY2:
    case OGF_TYPE_INT_ARRAY3:
    case OGF_TYPE_DOUBLE_ARRAY3:
    case OGF_TYPE_REAL6_ARRAY3:
        /* Row pointers and elements share one block, so a single free releases both. */
        free(ogf->rows);
        break;
    case OGF_TYPE_HASH_ARRAY2: {
        /* A grid of hash roots: each cell's entries are released like a hash's. */
        ogf_hash_entry_t** cells = ogf->rows;
        /* A negative second dimension counts as no cells, so the loop is skipped. */
        size_t n = (size_t)ogf->v.dim1 * (size_t)(ogf->p.dims.dim2 > 0 ? ogf->p.dims.dim2 : 0);
        for (size_t c = 0; cells && c < n; ++c)
            ogf_hash_entries_free(cells[c], release_entry_node, pending);
        free(ogf->rows);
        break;
    }
    default:
        /* Stops at once: without knowing the type there is no telling what the node owns. */
        ogf_fatal("ogf_delete", "unknown type code");
    }
}

/* Does not look at the node's own counters, so the caller must have found both at 0, as ogf_unref
   and ogf_detach do. The loop frees a node and then takes the next pending one, so a very deep
   tree needs heap for the stack but no deep call chain. */
void ogf_delete(ogf_t* ogf)
{
    if (!ogf)
        return;
    ogf_stack_t pending = {0};
    ogf_t* current = ogf;
    while (current) {
        free_payload(current, &pending);
        free(current);
        current = ogf_stack_pop(&pending);
    }
    ogf_stack_free(&pending);
}

void ogf_ref(ogf_t* ogf)
{
    if (!ogf)
        return;
    OGF_ASSERT(ogf->common.refcnt < OGF_MAX_REFCNT);
    ogf->common.refcnt++;
}

void ogf_unref(ogf_t* ogf)
{
    if (!ogf)
        return;
    OGF_ASSERT(ogf->common.refcnt > 0);
    ogf->common.refcnt--;
    /* A node still attached to a container stays alive without references; the container now keeps
       it. */
    if (ogf->common.refcnt == 0 && ogf->common.attach == 0)
        ogf_delete(ogf);
}

void ogf_attach(ogf_t* ogf)
{
    if (!ogf)
        return;
    OGF_ASSERT(ogf->common.refcnt > 0);
    OGF_ASSERT(ogf->common.attach < OGF_MAX_ATTACH);
    /* The attachment is counted before the reference is dropped. A new node goes from refcnt 1,
       attach 0 to 1, 1 and then 0, 1; in the other order both would be 0 for a moment and
       ogf_unref would free it. */
    ogf->common.attach++;
    ogf_unref(ogf);
}

void ogf_detach(ogf_t* ogf)
{
    if (!ogf)
        return;
    OGF_ASSERT(ogf->common.attach > 0);
    ogf->common.attach--;
    /* A node taken out of its last container survives if a handle still counts it, and is freed by
       the later ogf_unref. */
    if (ogf->common.refcnt == 0 && ogf->common.attach == 0)
        ogf_delete(ogf);
}

/* ---------------------------------------------------------------- scalars and arrays */

/* One typed read: 0 when the node is not of that type, else the value (out may be NULL). */
#define OGF_SCALAR_GETTER(function, ctype, tag, field)                                                                 \
    int function(const ogf_t* ogf, ctype* out)                                                                         \
    {                                                                                                                  \
        if (OGF_TYPE(ogf) != (tag))                                                                                    \
            return 0;                                                                                                  \
        if (out)                                                                                                       \
            *out = ogf->field;                                                                                         \
        return 1;                                                                                                      \
    }

/* These getters do not convert: ogf_get_int64 on an int node returns 0. On 0 the out value is not
   written, so callers must test the result before reading it. */
OGF_SCALAR_GETTER(ogf_get_int, int32_t, OGF_TYPE_INT, v.i)
OGF_SCALAR_GETTER(ogf_get_int64, int64_t, OGF_TYPE_INT64, p.i64)
OGF_SCALAR_GETTER(ogf_get_double, double, OGF_TYPE_DOUBLE, p.d)
OGF_SCALAR_GETTER(ogf_get_symbol, ogf_sym_t, OGF_TYPE_SYMBOL, v.sym)

#undef OGF_SCALAR_GETTER

int ogf_get_number(const ogf_t* ogf, double* out)
{
    double value;
    switch (OGF_TYPE(ogf)) {
    case OGF_TYPE_INT:
        value = (double)ogf->v.i;
        break;
    case OGF_TYPE_INT64:
        /* Whole numbers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992. */
        value = (double)ogf->p.i64;
        break;
    case OGF_TYPE_DOUBLE:
        value = ogf->p.d;
        break;
    default:
        return 0;
    }
    if (out)
        *out = value;
    return 1;
}

/* The pointer leads into the node, so it must not be freed and is good only as long as the node
   lives. */
const char* ogf_get_string(const ogf_t* ogf)
{
    return OGF_TYPE(ogf) == OGF_TYPE_STRING ? ogf->p.str : NULL;
}

int32_t ogf_array_dim(const ogf_t* ogf, int level)
{
    /* Codes 2, 3 and 4 stand for one, two and three dimensions, so a two-dimensional array answers
       levels 1 and 2 and gives 0 for level 3. */
    int dims = OGF_TYPE(ogf) >> 4;
    if (dims < 2 || level < 1 || level > dims - 1)
        return 0;
    if (level == 1)
        return ogf->v.dim1;
    return level == 2 ? ogf->p.dims.dim2 : ogf->p.dims.dim3;
}

/* Arrays with rows give NULL here, since their block begins with row pointers, not elements; use
   ogf_array_row for them. */
void* ogf_array_data(const ogf_t* ogf)
{
    return (OGF_TYPE(ogf) >> 4) == 2 ? ogf->p.data : NULL;
}

void* ogf_array_row(const ogf_t* ogf, int32_t row)
{
    int dims = OGF_TYPE(ogf) >> 4;
    if (dims != 3 && dims != 4)
        return NULL;
    /* In three dimensions the rows are numbered through: in a 2 by 3 by 4 array, the row at 1, 2
       is 1 * 3 + 2 = 5, the last of 6. The product is taken in 64 bits so that two large 32-bit
       sizes do not overflow. */
    int64_t rows = dims == 3 ? ogf->v.dim1 : (int64_t)ogf->v.dim1 * ogf->p.dims.dim2;
    if (row < 0 || row >= rows)
        return NULL;
    return ((void**)ogf->rows)[row];
}

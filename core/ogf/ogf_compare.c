/*
 * Compares two trees and reports equal, less, greater, different or not comparable. Scalars and
 * arrays go straight to compare_leaf; a pair of lists or a pair of hashes runs in the loop of
 * ogf_compare, which keeps its own stack of frames on the heap. Each turn asks the top frame for a
 * pair of values through next_pair: two containers of the same type become a new frame, and other
 * pairs are compared at once. Results travel back through deliver, from a pair to its frame and
 * from a finished frame to its parent, until the root frame yields the return value.
 */
#include "ogf/ogf.h"
#include "ogf/ogf_symbol.h"
#include "ogf_internal.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

/* Evaluates its arguments more than once, so they must have no side effects. A NaN would come out
   as greater, which is why callers test for it first. */
#define ORDER(x, y) ((x) == (y) ? OGF_CMP_EQUAL : ((x) < (y) ? OGF_CMP_LESS : OGF_CMP_GREATER))

/* The first unequal element decides, and the length counts only when the shorter array is a prefix
   of the other: {1,5} against {1,2,3} is greater, {1,2} against {1,2,3} is less. */
static int compare_array1(const ogf_t* a, const ogf_t* b)
{
    int32_t na = a->v.dim1, nb = b->v.dim1;
    int32_t n = na < nb ? na : nb;
    for (int32_t i = 0; i < n; ++i) {
        int r = OGF_CMP_EQUAL;
        switch (a->common.type) {
        case OGF_TYPE_INT_ARRAY:
            r = ORDER(((int32_t*)a->p.data)[i], ((int32_t*)b->p.data)[i]);
            break;
        case OGF_TYPE_INT64_ARRAY:
            r = ORDER(((int64_t*)a->p.data)[i], ((int64_t*)b->p.data)[i]);
            break;
        case OGF_TYPE_DOUBLE_ARRAY:
        case OGF_TYPE_REAL6_ARRAY:
        case OGF_TYPE_REAL7_ARRAY: {
            double x = ((double*)a->p.data)[i], y = ((double*)b->p.data)[i];
            r = (isnan(x) || isnan(y)) ? OGF_CMP_DIFFERENT : ORDER(x, y);
            break;
        }
        case OGF_TYPE_STRING_ARRAY: {
            int c = strcmp(((char**)a->p.data)[i], ((char**)b->p.data)[i]);
            r = c == 0 ? OGF_CMP_EQUAL : (c < 0 ? OGF_CMP_LESS : OGF_CMP_GREATER);
            break;
        }
        case OGF_TYPE_SYMBOL_ARRAY:
            r = ((uint32_t*)a->p.data)[i] == ((uint32_t*)b->p.data)[i] ? OGF_CMP_EQUAL : OGF_CMP_DIFFERENT;
            break;
        }
        if (r != OGF_CMP_EQUAL)
            return r;
    }
    /* Symbol ids have equality but no meaningful order, so a length difference gives "different"
       here too, not less or greater. */
    if (a->common.type == OGF_TYPE_SYMBOL_ARRAY)
        return na == nb ? OGF_CMP_EQUAL : OGF_CMP_DIFFERENT;
    return ORDER(na, nb);
}

static int compare_rows(const ogf_t* a, const ogf_t* b, size_t element)
{
    if (a->v.dim1 != b->v.dim1 || a->p.dims.dim2 != b->p.dims.dim2 || a->p.dims.dim3 != b->p.dims.dim3)
        return OGF_CMP_DIFFERENT;
    int three = (a->common.type >> 4) == 4;
    size_t rows = three ? (size_t)a->v.dim1 * (size_t)a->p.dims.dim2 : (size_t)a->v.dim1;
    size_t per_row = three ? (size_t)a->p.dims.dim3 : (size_t)a->p.dims.dim2;
    /* The block at rows starts with one pointer per row, followed by the elements. The pointers
       differ between two equal arrays and must be skipped: a 2x3x4 array has 6 rows of 4, so its
       24 elements begin after 6 pointers. */
    size_t header = rows * sizeof(void*);
    if (rows * per_row == 0)
        return OGF_CMP_EQUAL;
    const char* x = (const char*)a->rows + header;
    const char* y = (const char*)b->rows + header;
    /* Doubles are compared by value because a byte comparison would tell 0.0 from -0.0 and would
       call two NaNs with the same bits equal. */
    if (element == sizeof(double)) {
        const double* dx = (const double*)x;
        const double* dy = (const double*)y;
        for (size_t i = 0; i < rows * per_row; ++i)
            if (!(dx[i] == dy[i]))
                return OGF_CMP_DIFFERENT;
        return OGF_CMP_EQUAL;
    }
    return memcmp(x, y, rows * per_row * element) == 0 ? OGF_CMP_EQUAL : OGF_CMP_DIFFERENT;
}

/* Two nodes that are not a pair of same-type containers. */
static int compare_leaf(const ogf_t* a, const ogf_t* b)
{
    /* There is no conversion between number types: an int 5 and an int64 5 are different. A
       missing node is different from everything, including another missing node. */
    if (!a || !b || a->common.type != b->common.type)
        return OGF_CMP_DIFFERENT;
    switch (a->common.type) {
    case OGF_TYPE_INT:
        return ORDER(a->v.i, b->v.i);
    case OGF_TYPE_INT64:
        return ORDER(a->p.i64, b->p.i64);
    case OGF_TYPE_DOUBLE:
        if (isnan(a->p.d) || isnan(b->p.d))
            return OGF_CMP_DIFFERENT;
        return ORDER(a->p.d, b->p.d);
    case OGF_TYPE_STRING: {
        if (!a->p.str || !b->p.str)
            return OGF_CMP_NOT_COMPARABLE;
        int c = strcmp(a->p.str, b->p.str);
        return c == 0 ? OGF_CMP_EQUAL : (c < 0 ? OGF_CMP_LESS : OGF_CMP_GREATER);
    }
    case OGF_TYPE_SYMBOL:
        return a->v.sym == b->v.sym ? OGF_CMP_EQUAL : OGF_CMP_DIFFERENT;
    case OGF_TYPE_NONE:
        return OGF_CMP_EQUAL;
    case OGF_TYPE_INT_ARRAY:
    case OGF_TYPE_DOUBLE_ARRAY:
    case OGF_TYPE_STRING_ARRAY:
    case OGF_TYPE_SYMBOL_ARRAY:
    case OGF_TYPE_REAL6_ARRAY:
    case OGF_TYPE_REAL7_ARRAY:
    case OGF_TYPE_INT64_ARRAY:
        return compare_array1(a, b);
    case OGF_TYPE_INT_ARRAY2:
    case OGF_TYPE_INT_ARRAY3:
        return compare_rows(a, b, sizeof(int32_t));
    case OGF_TYPE_DOUBLE_ARRAY2:
    case OGF_TYPE_REAL6_ARRAY2:
    case OGF_TYPE_REAL7_ARRAY2:
    case OGF_TYPE_DOUBLE_ARRAY3:
    case OGF_TYPE_REAL6_ARRAY3:
        return compare_rows(a, b, sizeof(double));
    default:
        return OGF_CMP_NOT_COMPARABLE;
    }
}

/*
 * Containers are compared with an explicit stack. A list takes the first non-equal result of its
 * pairs. A hash contains another when it has each of its keys with an equal value: the values of
 * the shared keys are compared once (phase 1, over b's keys; any difference makes the hashes
 * unordered), then phase 2 only looks for keys that a alone has.
 */
typedef struct compare_frame {
    const ogf_t* a;
    const ogf_t* b;
    const ogf_list_item_t* x;
    const ogf_list_item_t* y;
    ogf_hash_entry_t** entries;
    int32_t count;
    int32_t next;
    int phase;
    int a_only; /* a has a key b lacks */
    int b_only;
    int result; /* -1 while running */
} compare_frame_t;

/* Ends the current phase and prepares the next. Phase 3 has no entries and only turns the two
   flags into a result: with a = {k:1} and b = {k:1, m:2}, only b_only is set, so a is less. */
static void start_phase(compare_frame_t* f, int phase)
{
    free(f->entries);
    f->entries = NULL;
    f->count = 0;
    f->next = 0;
    f->phase = phase;
    if (phase == 1)
        f->entries = ogf_hash_entries(f->b, &f->count);
    else if (phase == 2)
        f->entries = ogf_hash_entries(f->a, &f->count);
    else if (f->a_only && f->b_only)
        f->result = OGF_CMP_DIFFERENT;
    else if (f->b_only)
        f->result = OGF_CMP_LESS;
    else if (f->a_only)
        f->result = OGF_CMP_GREATER;
    else
        f->result = OGF_CMP_EQUAL;
}

static void init_frame(compare_frame_t* f, const ogf_t* a, const ogf_t* b)
{
    /* The slot may still hold pointers of a frame popped earlier; they must be cleared before
       start_phase frees entries. */
    memset(f, 0, sizeof *f);
    f->a = a;
    f->b = b;
    f->result = -1;
    if (OGF_IS_LIST(a)) {
        f->x = a->p.list;
        f->y = b->p.list;
    } else {
        start_phase(f, 1);
    }
}

/* The next pair of values to compare, or 0 when the frame has its result. */
static int next_pair(compare_frame_t* f, ogf_sym_t ignored, const ogf_t** ca, const ogf_t** cb)
{
    if (f->result >= 0)
        return 0;
    if (OGF_IS_LIST(f->a)) {
        /* Two slots that are both empty count as equal and are passed over here, since
           compare_leaf would call them different. */
        while (f->x && f->y && !f->x->node && !f->y->node) {
            f->x = f->x->next;
            f->y = f->y->next;
        }
        if (!f->x || !f->y) {
            /* All pairs so far were equal, so the list with items left is the greater one. */
            f->result = (!f->x && !f->y) ? OGF_CMP_EQUAL : (f->x ? OGF_CMP_GREATER : OGF_CMP_LESS);
            return 0;
        }
        *ca = f->x->node;
        *cb = f->y->node;
        f->x = f->x->next;
        f->y = f->y->next;
        return 1;
    }
    while (f->phase < 3) {
        if (f->next >= f->count) {
            start_phase(f, f->phase + 1);
            continue;
        }
        ogf_hash_entry_t* entry = f->entries[f->next++];
        /* The ignored key is skipped in both phases, so neither its value nor its presence on one
           side affects the result. An id of 0 means there is nothing to ignore. */
        if (ignored && entry->key == ignored)
            continue;
        if (f->phase == 2) {
            /* One such key is enough, so the rest of a's keys need no lookup. */
            if (!ogf_hash_find_entry(f->b, entry->key)) {
                f->a_only = 1;
                start_phase(f, 3);
            }
            continue;
        }
        ogf_hash_entry_t* match = ogf_hash_find_entry(f->a, entry->key);
        if (!match) {
            /* Phase 1 goes on after a missing key, because a later shared key with unequal values
               still turns the result into "different". */
            f->b_only = 1;
            continue;
        }
        *ca = match->node;
        *cb = entry->node;
        return 1;
    }
    return 0;
}

/* Gives a frame the result of one of its pairs. A list adopts it as it is, while a hash turns any
   inequality into "different": [1] against [2] is less, {k:1} against {k:2} is different. */
static void deliver(compare_frame_t* f, int r)
{
    if (r == OGF_CMP_EQUAL)
        return;
    if (OGF_IS_LIST(f->a)) {
        f->result = r;
    } else {
        free(f->entries);
        f->entries = NULL;
        f->result = OGF_CMP_DIFFERENT;
    }
}

static int same_containers(const ogf_t* a, const ogf_t* b)
{
    return a && b && a->common.type == b->common.type && OGF_IS_CONTAINER(a);
}

static ogf_sym_t debug_key(void)
{
    /* Remembered once it exists: a lookup per compare would take the symbol lock for every scalar. */
    static ogf_sym_t key;
    /* Relaxed order is enough: the id is a plain number with no other data published through it,
       and threads that race here store the same value. */
    ogf_sym_t known = __atomic_load_n(&key, __ATOMIC_RELAXED);
    if (!known) {
        known = ogf_find_sym("hlx_debug_function");
        if (known)
            __atomic_store_n(&key, known, __ATOMIC_RELAXED);
    }
    return known;
}

int ogf_compare(const ogf_t* a, const ogf_t* b)
{
    if (!same_containers(a, b))
        return compare_leaf(a, b);
    /* A container is equal to itself without a walk, even when it holds a NaN. */
    if (a == b)
        return OGF_CMP_EQUAL;
    ogf_sym_t ignored = debug_key();
    size_t capacity = 16, depth = 0;
    compare_frame_t* frames = ogf_xmalloc(capacity * sizeof(compare_frame_t));
    init_frame(&frames[depth++], a, b);
    int result = OGF_CMP_EQUAL;
    while (depth > 0) {
        compare_frame_t* f = &frames[depth - 1];
        const ogf_t* ca = NULL;
        const ogf_t* cb = NULL;
        if (!next_pair(f, ignored, &ca, &cb)) {
            /* The frame popped last is the root, so the value left in result is the answer for the
               whole comparison. */
            result = f->result;
            free(f->entries);
            depth--;
            if (depth > 0)
                deliver(&frames[depth - 1], result);
            continue;
        }
        if (same_containers(ca, cb) && ca != cb) {
            if (depth == capacity) {
                capacity *= 2;
                /* Growing may move the array, so f is stale from here on; the new frame is reached
                   through frames, and f is fetched again on the next turn. */
                frames = ogf_xrealloc(frames, capacity * sizeof(compare_frame_t));
            }
            init_frame(&frames[depth++], ca, cb);
        } else {
            deliver(f, same_containers(ca, cb) ? OGF_CMP_EQUAL : compare_leaf(ca, cb));
        }
    }
    free(frames);
    return result;
}

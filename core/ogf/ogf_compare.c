#include "ogf/ogf.h"
#include "ogf/ogf_symbol.h"
#include "ogf_internal.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

/* Nesting beyond this is not compared (4): trees reach it only from hostile input. */
#define COMPARE_MAX_DEPTH 4096

static int compare_at(const ogf_t* a, const ogf_t* b, int depth, ogf_sym_t ignored);

#define ORDER(x, y) ((x) == (y) ? OGF_CMP_EQUAL : ((x) < (y) ? OGF_CMP_LESS : OGF_CMP_GREATER))

static int contains(const ogf_t* a, const ogf_t* b, int depth, ogf_sym_t ignored)
{
    int32_t n = 0;
    ogf_hash_entry_t** entries = ogf_hash_entries(b, &n);
    int result = 1;
    for (int32_t i = 0; i < n && result; ++i) {
        if (ignored && entries[i]->key == ignored)
            continue;
        ogf_hash_entry_t* other = ogf_hash_find_entry(a, entries[i]->key);
        if (!other || compare_at(other->node, entries[i]->node, depth + 1, ignored) != OGF_CMP_EQUAL)
            result = 0;
    }
    free(entries);
    return result;
}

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
    size_t header = rows * sizeof(void*);
    if (rows * per_row == 0)
        return OGF_CMP_EQUAL;
    const char* x = (const char*)a->rows + header;
    const char* y = (const char*)b->rows + header;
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

static int compare_at(const ogf_t* a, const ogf_t* b, int depth, ogf_sym_t ignored)
{
    if (!a || !b || a->common.type != b->common.type)
        return OGF_CMP_DIFFERENT;
    if (depth > COMPARE_MAX_DEPTH)
        return OGF_CMP_NOT_COMPARABLE;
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
    case OGF_TYPE_LIST: {
        const ogf_list_item_t* x = a->p.list;
        const ogf_list_item_t* y = b->p.list;
        for (; x && y; x = x->next, y = y->next) {
            if (!x->node && !y->node)
                continue;
            int r = compare_at(x->node, y->node, depth + 1, ignored);
            if (r != OGF_CMP_EQUAL)
                return r;
        }
        if (!x && !y)
            return OGF_CMP_EQUAL;
        return x ? OGF_CMP_GREATER : OGF_CMP_LESS;
    }
    case OGF_TYPE_HASH: {
        if (a == b)
            return OGF_CMP_EQUAL;
        int a_has_b = contains(a, b, depth, ignored);
        int b_has_a = contains(b, a, depth, ignored);
        if (a_has_b && b_has_a)
            return OGF_CMP_EQUAL;
        if (b_has_a)
            return OGF_CMP_LESS;
        if (a_has_b)
            return OGF_CMP_GREATER;
        return OGF_CMP_DIFFERENT;
    }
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

int ogf_compare(const ogf_t* a, const ogf_t* b)
{
    return compare_at(a, b, 0, ogf_find_sym("hlx_debug_function"));
}

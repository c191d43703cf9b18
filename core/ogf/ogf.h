#ifndef SORVANE_OGF_H
#define SORVANE_OGF_H

/*
 * Object-tree nodes: typed scalars, arrays, lists and hashes keyed by symbol ids.
 *
 * Threads: a tree and its nodes are used by one thread at a time; the library takes no lock for
 * nodes. (The symbol table of ogf_symbol.h is the exception: it may be used from any thread.)
 *
 * Ownership: a new node has refcnt 1 and attach 0. Putting it into a container converts one of
 * the caller's references into an attachment. A node is freed when both counters are 0. Freeing
 * never recurses, so trees of any depth and hashes of any size can be released.
 * A container operation that fails (result < 0) leaves the caller's reference where it was.
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t ogf_sym_t;

enum ogf_type {
    OGF_TYPE_EMPTY = 0,
    OGF_TYPE_INT = 1,
    OGF_TYPE_DOUBLE = 2,
    OGF_TYPE_HASH = 3,
    OGF_TYPE_STRING = 4,
    OGF_TYPE_SYMBOL = 5,
    OGF_TYPE_LIST = 8,
    OGF_TYPE_NONE = 9,
    OGF_TYPE_INT64 = 10,
    OGF_TYPE_INT_ARRAY = 0x21,
    OGF_TYPE_DOUBLE_ARRAY = 0x22,
    OGF_TYPE_STRING_ARRAY = 0x24,
    OGF_TYPE_SYMBOL_ARRAY = 0x25,
    OGF_TYPE_REAL6_ARRAY = 0x26,
    OGF_TYPE_REAL7_ARRAY = 0x27,
    OGF_TYPE_INT64_ARRAY = 0x2a,
    OGF_TYPE_INT_ARRAY2 = 0x31,
    OGF_TYPE_DOUBLE_ARRAY2 = 0x32,
    OGF_TYPE_HASH_ARRAY2 = 0x33,
    OGF_TYPE_REAL6_ARRAY2 = 0x36,
    OGF_TYPE_REAL7_ARRAY2 = 0x37,
    OGF_TYPE_INT_ARRAY3 = 0x41,
    OGF_TYPE_DOUBLE_ARRAY3 = 0x42,
    OGF_TYPE_REAL6_ARRAY3 = 0x46
};

#define OGF_MAX_REFCNT 255
#define OGF_MAX_ATTACH 255

/* Highest list index that a set, an insert or a path may reach: a peer's "[0xFFFFFFFF]" must not
 * allocate four billion items. */
#define OGF_MAX_LIST_INDEX 65535

struct _ogf_t;

/* 32 bytes: key, value, smaller keys left, larger keys right (unsigned order, never rebalanced). */
typedef struct ogf_hash_entry {
    ogf_sym_t key;
    struct _ogf_t* node;
    struct ogf_hash_entry* left;
    struct ogf_hash_entry* right;
} ogf_hash_entry_t;

/* 24 bytes; an item may hold no node (an empty slot). */
typedef struct ogf_list_item {
    struct _ogf_t* node;
    struct ogf_list_item* next;
    struct ogf_list_item* prev;
} ogf_list_item_t;

/* One 24-byte node. */
typedef struct _ogf_t {
    struct {
        uint8_t type;
        uint8_t refcnt;
        uint8_t attach;
        uint8_t reserved;
    } common;
    union {
        int32_t i;     /* int value */
        ogf_sym_t sym; /* symbol id */
        int32_t dim1;  /* arrays: element count or first dimension */
        int32_t count; /* hashes and lists: number of entries or items */
    } v;
    union {
        double d;
        int64_t i64;
        char* str;
        ogf_hash_entry_t* hash; /* root entry */
        ogf_list_item_t* list;  /* head item */
        void* data;             /* 1-D elements */
        struct {
            int32_t dim2;
            int32_t dim3;
        } dims;
    } p;
    /* 2-D and 3-D arrays: element rows. Hashes: the key index. Lists: the tail item, or the index of a long
       list (ogf_list.c). */
    void* rows;
} ogf_t;

#define OGF_TYPE(o) ((o) ? (int)(o)->common.type : (int)OGF_TYPE_EMPTY)
#define OGF_IS_HASH(o) ((o) && (o)->common.type == OGF_TYPE_HASH)
#define OGF_IS_LIST(o) ((o) && (o)->common.type == OGF_TYPE_LIST)
#define OGF_IS_CONTAINER(o) (OGF_IS_HASH(o) || OGF_IS_LIST(o))

/* ---- creation: every node starts with refcnt 1 ---- */
ogf_t* ogf_new(uint8_t type); /* zero-filled node of any type code */
ogf_t* ogf_new_int(int32_t value);
ogf_t* ogf_new_int64(int64_t value);
ogf_t* ogf_new_double(double value);
ogf_t* ogf_new_symbol(ogf_sym_t id);
ogf_t* ogf_new_string(const char* text); /* copied; NULL gives "" */
ogf_t* ogf_new_none(void);
ogf_t* ogf_new_hash(void);
ogf_t* ogf_new_list(void);
/* Arrays of n elements copied from src, or zero-filled when src is NULL. */
ogf_t* ogf_new_int_array(int32_t n, const int32_t* src);
ogf_t* ogf_new_int64_array(int32_t n, const int64_t* src);
ogf_t* ogf_new_double_array(int32_t n, const double* src);
ogf_t* ogf_new_string_array(int32_t n, const char* const* src);
/* 2-D (dim1 rows of dim2) and 3-D arrays; src is row-major or NULL. */
ogf_t* ogf_new_int_array2(int32_t dim1, int32_t dim2, const int32_t* src);
ogf_t* ogf_new_double_array2(int32_t dim1, int32_t dim2, const double* src);
ogf_t* ogf_new_int_array3(int32_t dim1, int32_t dim2, int32_t dim3, const int32_t* src);
ogf_t* ogf_new_double_array3(int32_t dim1, int32_t dim2, int32_t dim3, const double* src);

/* ---- counters (NULL is ignored; overflow and underflow are fatal contract violations) ---- */
void ogf_ref(ogf_t* ogf);
void ogf_unref(ogf_t* ogf);
void ogf_attach(ogf_t* ogf);
void ogf_detach(ogf_t* ogf);
void ogf_delete(ogf_t* ogf); /* frees the node whatever its counters; its children are detached */

/* ---- scalars: 1 when the node has that type (value written to out when given), else 0 ---- */
int ogf_get_int(const ogf_t* ogf, int32_t* out);
int ogf_get_int64(const ogf_t* ogf, int64_t* out);
int ogf_get_double(const ogf_t* ogf, double* out);
int ogf_get_symbol(const ogf_t* ogf, ogf_sym_t* out);
int ogf_get_number(const ogf_t* ogf, double* out); /* int, int64 or double */
const char* ogf_get_string(const ogf_t* ogf);     /* text of a string node, else NULL */

/* ---- arrays ---- */
int32_t ogf_array_dim(const ogf_t* ogf, int level); /* level 1, 2 or 3; 0 when absent */
void* ogf_array_data(const ogf_t* ogf);             /* 1-D elements */
void* ogf_array_row(const ogf_t* ogf, int32_t row); /* 2-D: row of dim2; 3-D: row (i*dim2+j) of dim3 */

/* ---- hash ---- */
int32_t ogf_hash_count(const ogf_t* hash);
/* Attaches node under key, detaching an old value. 0, or -1 (not a hash, key 0, no node). */
int ogf_hash_set(ogf_t* hash, ogf_sym_t key, ogf_t* node);
ogf_t* ogf_hash_get(const ogf_t* hash, ogf_sym_t key);
int ogf_hash_get_int(const ogf_t* hash, ogf_sym_t key, int32_t* out);
int ogf_hash_get_symbol(const ogf_t* hash, ogf_sym_t key, ogf_sym_t* out);
int ogf_hash_get_int64(const ogf_t* hash, ogf_sym_t key, int64_t* out);
int ogf_hash_get_double(const ogf_t* hash, ogf_sym_t key, double* out);
/* 0 unchanged, 1 written, -1 not a hash or key 0. */
int ogf_hash_set_int(ogf_t* hash, ogf_sym_t key, int32_t value);
int ogf_hash_set_symbol(ogf_t* hash, ogf_sym_t key, ogf_sym_t value);
int ogf_hash_set_bool(ogf_t* hash, ogf_sym_t key, int value);
int ogf_hash_copy(ogf_t* dst, const ogf_t* src); /* sets every entry of src into dst */
void ogf_hash_clear(ogf_t* hash);                 /* detaches every value, becomes empty */
/* Entries in pre-order (entry, left subtree, right subtree): the order of every iteration.
 * Returns a malloc'd array of count entries (free it), or NULL for an empty or non-hash node. */
ogf_hash_entry_t** ogf_hash_entries(const ogf_t* hash, int32_t* count);
typedef int (*ogf_hash_visitor)(ogf_hash_entry_t* entry, void* context); /* non-zero stops */
int ogf_hash_foreach(const ogf_t* hash, ogf_hash_visitor visitor, void* context);

/* ---- list ---- */
int32_t ogf_list_length(const ogf_t* list);
ogf_list_item_t* ogf_list_head(const ogf_t* list);
int ogf_list_append(ogf_t* list, ogf_t* node); /* node may be NULL: an empty slot */
ogf_t* ogf_list_get(const ogf_t* list, int32_t n);
/* Grows with empty items up to n (n <= OGF_MAX_LIST_INDEX), replaces item n. 0 or -1. */
int ogf_list_set(ogf_t* list, int32_t n, ogf_t* node);
/* 0 prepends; otherwise grows up to n-1 and links the new item after item n-1. 0 or -1. */
int ogf_list_insert(ogf_t* list, int32_t n, ogf_t* node);
void ogf_list_remove(ogf_t* list, ogf_list_item_t* item);
void ogf_list_clear(ogf_t* list);

/* ---- compare ---- */
enum ogf_compare_result {
    OGF_CMP_EQUAL = 0,
    OGF_CMP_LESS = 1,
    OGF_CMP_GREATER = 2,
    OGF_CMP_DIFFERENT = 3,
    OGF_CMP_NOT_COMPARABLE = 4
};
int ogf_compare(const ogf_t* a, const ogf_t* b);

#ifdef __cplusplus
}
#endif

#endif

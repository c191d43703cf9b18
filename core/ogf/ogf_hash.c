#include "ogf/ogf.h"
#include "ogf/ogf_symbol.h"
#include "ogf_internal.h"

#include <stdlib.h>
#include <string.h>

/*
 * Keys are symbol ids, and new names get increasing ids, so a fresh object is a right-leaning
 * chain. Large hashes therefore carry an index beside the tree: lookups by key and appends at
 * either end cost O(1) while the tree (and so the pre-order that every output follows) stays
 * exactly as the plain insertion builds it.
 */
#define INDEX_FROM 16

typedef struct hash_index {
    uint32_t capacity; /* power of two */
    uint32_t used;
    ogf_hash_entry_t** slots;
    ogf_hash_entry_t* min;
    ogf_hash_entry_t* max;
} hash_index_t;

static uint32_t slot_of(ogf_sym_t key, uint32_t capacity)
{
    return (uint32_t)((key * 2654435761u) ^ (key >> 16)) & (capacity - 1);
}

static void index_put(hash_index_t* index, ogf_hash_entry_t* entry)
{
    uint32_t s = slot_of(entry->key, index->capacity);
    while (index->slots[s])
        s = (s + 1) & (index->capacity - 1);
    index->slots[s] = entry;
    index->used++;
}

static void index_grow(hash_index_t* index)
{
    uint32_t old_capacity = index->capacity;
    ogf_hash_entry_t** old = index->slots;
    index->capacity = old_capacity ? old_capacity * 2 : 64;
    index->slots = ogf_xcalloc(index->capacity, sizeof(ogf_hash_entry_t*));
    index->used = 0;
    for (uint32_t i = 0; i < old_capacity; ++i)
        if (old[i])
            index_put(index, old[i]);
    free(old);
}

static void index_add(hash_index_t* index, ogf_hash_entry_t* entry)
{
    if ((index->used + 1) * 2 > index->capacity)
        index_grow(index);
    index_put(index, entry);
    if (!index->min || entry->key < index->min->key)
        index->min = entry;
    if (!index->max || entry->key > index->max->key)
        index->max = entry;
}

static void build_index(ogf_t* hash)
{
    hash_index_t* index = ogf_xcalloc(1, sizeof(hash_index_t));
    hash->rows = index;
    ogf_stack_t stack = {0};
    if (hash->p.hash)
        ogf_stack_push(&stack, hash->p.hash);
    ogf_hash_entry_t* entry;
    while ((entry = ogf_stack_pop(&stack))) {
        index_add(index, entry);
        if (entry->right)
            ogf_stack_push(&stack, entry->right);
        if (entry->left)
            ogf_stack_push(&stack, entry->left);
    }
    ogf_stack_free(&stack);
}

void ogf_hash_index_free(ogf_t* hash)
{
    hash_index_t* index = hash->rows;
    if (index) {
        free(index->slots);
        free(index);
    }
    hash->rows = NULL;
    hash->v.count = 0;
}

ogf_hash_entry_t* ogf_hash_find_entry(const ogf_t* hash, ogf_sym_t key)
{
    if (!OGF_IS_HASH(hash))
        return NULL;
    const hash_index_t* index = hash->rows;
    if (index) {
        uint32_t s = slot_of(key, index->capacity);
        while (index->slots[s]) {
            if (index->slots[s]->key == key)
                return index->slots[s];
            s = (s + 1) & (index->capacity - 1);
        }
        return NULL;
    }
    ogf_hash_entry_t* entry = hash->p.hash;
    while (entry && entry->key != key)
        entry = key < entry->key ? entry->left : entry->right;
    return entry;
}

/* Links a new entry where the plain tree insertion would put it. */
static ogf_hash_entry_t* insert_entry(ogf_t* hash, ogf_sym_t key)
{
    ogf_hash_entry_t* entry = ogf_xcalloc(1, sizeof(ogf_hash_entry_t));
    entry->key = key;
    hash_index_t* index = hash->rows;
    if (!hash->p.hash) {
        hash->p.hash = entry;
    } else if (index && key > index->max->key) {
        index->max->right = entry;
    } else if (index && key < index->min->key) {
        index->min->left = entry;
    } else {
        ogf_hash_entry_t* parent = hash->p.hash;
        for (;;) {
            ogf_hash_entry_t** next = key < parent->key ? &parent->left : &parent->right;
            if (!*next) {
                *next = entry;
                break;
            }
            parent = *next;
        }
    }
    hash->v.count++;
    if (index)
        index_add(index, entry);
    else if (hash->v.count >= INDEX_FROM)
        build_index(hash);
    return entry;
}

int32_t ogf_hash_count(const ogf_t* hash)
{
    return OGF_IS_HASH(hash) ? hash->v.count : 0;
}

int ogf_hash_set(ogf_t* hash, ogf_sym_t key, ogf_t* node)
{
    if (!OGF_IS_HASH(hash) || key == 0 || !node)
        return -1;
    ogf_hash_entry_t* entry = ogf_hash_find_entry(hash, key);
    if (entry) {
        if (entry->node == node) {
            ogf_unref(node); /* held here already: success still consumes the caller's reference */
            return 0;
        }
        ogf_t* old = entry->node;
        ogf_attach(node);
        entry->node = node;
        ogf_detach(old);
        return 0;
    }
    entry = insert_entry(hash, key);
    ogf_attach(node);
    entry->node = node;
    return 0;
}

ogf_t* ogf_hash_get(const ogf_t* hash, ogf_sym_t key)
{
    ogf_hash_entry_t* entry = ogf_hash_find_entry(hash, key);
    return entry ? entry->node : NULL;
}

int ogf_hash_get_int(const ogf_t* hash, ogf_sym_t key, int32_t* out)
{
    return ogf_get_int(ogf_hash_get(hash, key), out);
}

int ogf_hash_get_symbol(const ogf_t* hash, ogf_sym_t key, ogf_sym_t* out)
{
    return ogf_get_symbol(ogf_hash_get(hash, key), out);
}

int ogf_hash_get_int64(const ogf_t* hash, ogf_sym_t key, int64_t* out)
{
    return ogf_get_int64(ogf_hash_get(hash, key), out);
}

int ogf_hash_get_double(const ogf_t* hash, ogf_sym_t key, double* out)
{
    return ogf_get_double(ogf_hash_get(hash, key), out);
}

int ogf_hash_set_int(ogf_t* hash, ogf_sym_t key, int32_t value)
{
    if (!OGF_IS_HASH(hash) || key == 0)
        return -1;
    ogf_t* current = ogf_hash_get(hash, key);
    if (OGF_TYPE(current) == OGF_TYPE_INT) {
        if (current->v.i == value)
            return 0;
        current->v.i = value;
        return 1;
    }
    ogf_t* node = ogf_new_int(value);
    ogf_hash_set(hash, key, node);
    return 1;
}

int ogf_hash_set_symbol(ogf_t* hash, ogf_sym_t key, ogf_sym_t value)
{
    if (!OGF_IS_HASH(hash) || key == 0)
        return -1;
    ogf_t* current = ogf_hash_get(hash, key);
    if (OGF_TYPE(current) == OGF_TYPE_SYMBOL) {
        if (current->v.sym == value)
            return 0;
        current->v.sym = value;
        return 1;
    }
    ogf_t* node = ogf_new_symbol(value);
    ogf_hash_set(hash, key, node);
    return 1;
}

int ogf_hash_set_bool(ogf_t* hash, ogf_sym_t key, int value)
{
    return ogf_hash_set_symbol(hash, key, value ? OGF_SYM_TRUE : OGF_SYM_FALSE);
}

/* The entries of hash in pre-order (entry, left, right) into count slots. The slots not yet filled hold the stack
   of the subtrees still to visit: each holds at least one entry not yet written, so the two never meet. */
static void collect_entries(const ogf_t* hash, ogf_hash_entry_t** into, int32_t count)
{
    int32_t written = 0, top = count;
    if (hash->p.hash && count > 0)
        into[--top] = hash->p.hash;
    while (top < count) {
        ogf_hash_entry_t* entry = into[top++];
        into[written++] = entry;
        if (entry->right) {
            OGF_ASSERT(top > written);
            into[--top] = entry->right;
        }
        if (entry->left) {
            OGF_ASSERT(top > written);
            into[--top] = entry->left;
        }
    }
    OGF_ASSERT(written == count);
}

ogf_hash_entry_t** ogf_hash_entries(const ogf_t* hash, int32_t* count)
{
    if (count)
        *count = 0;
    if (!OGF_IS_HASH(hash) || !hash->p.hash)
        return NULL;
    ogf_hash_entry_t** entries = ogf_xmalloc((size_t)hash->v.count * sizeof(ogf_hash_entry_t*));
    collect_entries(hash, entries, hash->v.count);
    if (count)
        *count = hash->v.count;
    return entries;
}

int32_t ogf_hash_collect(const ogf_t* hash, ogf_stack_t* out)
{
    if (!OGF_IS_HASH(hash) || !hash->p.hash || hash->v.count <= 0)
        return 0;
    const size_t n = (size_t)hash->v.count;
    if (out->capacity - out->count < n) {
        size_t capacity = out->capacity ? out->capacity : 32;
        while (capacity - out->count < n)
            capacity *= 2;
        out->items = ogf_xrealloc(out->items, capacity * sizeof(void*));
        out->capacity = capacity;
    }
    collect_entries(hash, (ogf_hash_entry_t**)out->items + out->count, hash->v.count);
    out->count += n;
    return hash->v.count;
}

int ogf_hash_foreach(const ogf_t* hash, ogf_hash_visitor visitor, void* context)
{
    int32_t n = 0;
    ogf_hash_entry_t** entries = ogf_hash_entries(hash, &n);
    int result = 0;
    for (int32_t i = 0; i < n && result == 0; ++i)
        result = visitor(entries[i], context);
    free(entries);
    return result;
}

int ogf_hash_copy(ogf_t* dst, const ogf_t* src)
{
    if (!OGF_IS_HASH(dst) || !OGF_IS_HASH(src))
        return -1;
    if (dst == src)
        return 0;
    int32_t n = 0;
    ogf_hash_entry_t** entries = ogf_hash_entries(src, &n);
    for (int32_t i = 0; i < n; ++i) {
        if (!entries[i]->node)
            continue;
        ogf_ref(entries[i]->node);
        if (ogf_hash_set(dst, entries[i]->key, entries[i]->node) < 0)
            ogf_unref(entries[i]->node);
    }
    free(entries);
    return 0;
}

void ogf_hash_entries_free(ogf_hash_entry_t* entry, void (*visit)(ogf_t* node, void* context), void* context)
{
    /* Tears the tree down by rotations: no stack, whatever its shape. */
    while (entry) {
        if (entry->left) {
            ogf_hash_entry_t* left = entry->left;
            entry->left = left->right;
            left->right = entry;
            entry = left;
        } else {
            ogf_hash_entry_t* next = entry->right;
            visit(entry->node, context);
            free(entry);
            entry = next;
        }
    }
}

static void collect_value(ogf_t* node, void* values)
{
    if (node)
        ogf_stack_push(values, node);
}

void ogf_hash_clear(ogf_t* hash)
{
    if (!OGF_IS_HASH(hash))
        return;
    /* Detach the values only after the tree is unlinked: a value's release may free more. */
    ogf_hash_entry_t* entry = hash->p.hash;
    hash->p.hash = NULL;
    ogf_hash_index_free(hash);
    ogf_stack_t values = {0};
    ogf_hash_entries_free(entry, collect_value, &values);
    for (size_t i = 0; i < values.count; ++i)
        ogf_detach(values.items[i]);
    ogf_stack_free(&values);
}

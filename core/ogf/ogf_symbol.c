/*
 * Interns names: a new name gets the next counter id, and a name or an id can then be looked up
 * from the other. Public functions take one mutex before touching the table, and lookups go
 * through table_locked, which builds it on demand. The fixed names sit in the index but not in
 * names[], so name_of consults both sources.
 */
#include "ogf/ogf_symbol.h"
#include "ogf_internal.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

/*
 * Names by id in an array (counter ids are dense), ids by name in an open-addressing index:
 * both directions are O(1) and the table is shared by every thread under one lock.
 */

typedef struct symbol_table {
    char** names; /* names[id] for counter ids 1 .. next-1 */
    uint32_t next;
    uint32_t names_capacity;
    uint32_t* slots; /* ids; 0 = free */
    /* Zero or a power of two, so masking with capacity - 1 works as a modulo. */
    uint32_t slots_capacity;
    /* At most half the capacity, so a probe run always ends at a free slot. */
    uint32_t slots_used;
    size_t name_bytes; /* bytes of names[], terminators and bookkeeping included */
} symbol_table_t;

static const struct {
    const char* name;
    ogf_sym_t id;
} fixed_symbols[] = {
    {"true", OGF_SYM_TRUE},
    {"TRUE", OGF_SYM_TRUE_UPPER},
    {"false", OGF_SYM_FALSE},
    {"FALSE", OGF_SYM_FALSE_UPPER},
    {"none", OGF_SYM_NONE},
};
#define FIXED_COUNT (sizeof fixed_symbols / sizeof fixed_symbols[0])

static pthread_mutex_t table_lock = PTHREAD_MUTEX_INITIALIZER;
static symbol_table_t* table;

static uint32_t name_hash(const char* name)
{
    uint32_t h = 2166136261u;
    /* Bytes are read as unsigned, so a name hashes alike whether plain char is signed or not. */
    for (const unsigned char* p = (const unsigned char*)name; *p; ++p)
        h = (h ^ *p) * 16777619u;
    return h;
}

static const char* name_of(const symbol_table_t* t, ogf_sym_t id)
{
    /* Counter ids stay below the smallest fixed id, so this range test cannot catch a fixed one. */
    if (id > 0 && id < t->next)
        return t->names[id];
    for (size_t i = 0; i < FIXED_COUNT; ++i)
        if (fixed_symbols[i].id == id)
            return fixed_symbols[i].name;
    return NULL;
}

static void slot_put(symbol_table_t* t, const char* name, ogf_sym_t id)
{
    /* Linear probing with wrap-around: with 256 slots, hash 0x1FF starts at slot 255 and a
       collision moves on to slot 0. The caller has made sure the name is absent and a slot is
       free. */
    uint32_t s = name_hash(name) & (t->slots_capacity - 1);
    while (t->slots[s])
        s = (s + 1) & (t->slots_capacity - 1);
    t->slots[s] = id;
    t->slots_used++;
}

static void grow_slots(symbol_table_t* t)
{
    uint32_t old_capacity = t->slots_capacity;
    uint32_t* old = t->slots;
    t->slots_capacity = old_capacity ? old_capacity * 2 : 256;
    t->slots = ogf_xcalloc(t->slots_capacity, sizeof(uint32_t));
    t->slots_used = 0;
    /* Positions depend on the capacity, so each id is hashed again from its name; the ids
       themselves do not change. */
    for (uint32_t i = 0; i < old_capacity; ++i)
        if (old[i])
            slot_put(t, name_of(t, old[i]), old[i]);
    free(old);
}

static symbol_table_t* table_locked(void)
{
    if (!table) {
        table = ogf_xcalloc(1, sizeof(symbol_table_t));
        table->next = 1;
        grow_slots(table);
        for (size_t i = 0; i < FIXED_COUNT; ++i)
            slot_put(table, fixed_symbols[i].name, fixed_symbols[i].id);
    }
    return table;
}

static ogf_sym_t find_locked(symbol_table_t* t, const char* name)
{
    uint32_t s = name_hash(name) & (t->slots_capacity - 1);
    /* Entries are not removed one by one, so the first free slot proves that the name is absent. */
    while (t->slots[s]) {
        if (strcmp(name_of(t, t->slots[s]), name) == 0)
            return t->slots[s];
        s = (s + 1) & (t->slots_capacity - 1);
    }
    return 0;
}

ogf_sym_t ogf_str2sym(const char* name)
{
    if (!name || !*name)
        return 0;
    pthread_mutex_lock(&table_lock);
    symbol_table_t* t = table_locked();
    ogf_sym_t id = find_locked(t, name);
    const size_t bytes = id ? 0 : strlen(name) + 1 + OGF_SYMBOL_OVERHEAD;
    /* name_bytes never exceeds the limit, so the subtraction cannot wrap. When either bound is
       reached, id stays 0 and the table is left as it was. */
    if (!id && t->next < OGF_MAX_SYMBOLS && bytes <= OGF_MAX_SYMBOL_BYTES - t->name_bytes) {
        if (t->next >= t->names_capacity) {
            t->names_capacity = t->names_capacity ? t->names_capacity * 2 : 256;
            t->names = ogf_xrealloc(t->names, t->names_capacity * sizeof(char*));
        }
        id = t->next++;
        t->names[id] = ogf_xstrdup(name);
        t->name_bytes += bytes;
        /* Grows before the index would pass half full: with 256 slots and 128 used, 129 * 2 = 258
           doubles it to 512. The new id is not indexed yet, so the rehash skips it and slot_put
           adds it once. */
        if ((t->slots_used + 1) * 2 > t->slots_capacity)
            grow_slots(t);
        slot_put(t, t->names[id], id);
    }
    pthread_mutex_unlock(&table_lock);
    return id;
}

ogf_sym_t ogf_find_sym(const char* name)
{
    if (!name || !*name)
        return 0;
    pthread_mutex_lock(&table_lock);
    ogf_sym_t id = find_locked(table_locked(), name);
    pthread_mutex_unlock(&table_lock);
    return id;
}

const char* ogf_sym2str(ogf_sym_t id)
{
    pthread_mutex_lock(&table_lock);
    const char* name = name_of(table_locked(), id);
    pthread_mutex_unlock(&table_lock);
    return name;
}

char* ogf_sym2str_dup(ogf_sym_t id)
{
    pthread_mutex_lock(&table_lock);
    const char* name = name_of(table_locked(), id);
    /* Copied under the lock, so the table cannot be released between lookup and copy. */
    char* copy = name ? ogf_xstrdup(name) : NULL;
    pthread_mutex_unlock(&table_lock);
    return copy;
}

uint32_t ogf_symbol_count(void)
{
    pthread_mutex_lock(&table_lock);
    /* next starts at 1, hence the - 1; the fixed names never advance it. */
    uint32_t n = table ? table->next - 1 + (uint32_t)FIXED_COUNT : 0;
    pthread_mutex_unlock(&table_lock);
    return n;
}

void ogf_symbol_table_free(void)
{
    pthread_mutex_lock(&table_lock);
    if (table) {
        for (uint32_t id = 1; id < table->next; ++id)
            free(table->names[id]);
        free(table->names);
        free(table->slots);
        free(table);
        table = NULL;
    }
    pthread_mutex_unlock(&table_lock);
}

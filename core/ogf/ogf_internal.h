#ifndef SORVANE_OGF_INTERNAL_H
#define SORVANE_OGF_INTERNAL_H

#include "ogf/ogf.h"

#include <stddef.h>

/* Contract checks: programming errors only, never reachable from input. */
void ogf_fatal(const char* function, const char* condition);
#define OGF_ASSERT(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ogf_fatal(__func__, #cond);                                                                                \
    } while (0)

void* ogf_xmalloc(size_t size);
void* ogf_xcalloc(size_t count, size_t size);
void* ogf_xrealloc(void* p, size_t size);
char* ogf_xstrdup(const char* text);

/* A growable stack of pointers: the explicit stacks that replace recursion. */
typedef struct ogf_stack {
    void** items;
    size_t count;
    size_t capacity;
} ogf_stack_t;

void ogf_stack_push(ogf_stack_t* stack, void* item);
void* ogf_stack_pop(ogf_stack_t* stack);
void ogf_stack_free(ogf_stack_t* stack);

/* Appends the entries of hash to out in the order ogf_hash_entries gives them; returns how many. One block serves
   a whole walk instead of one per hash. */
int32_t ogf_hash_collect(const ogf_t* hash, ogf_stack_t* out);
/* The last item of a list (its rows may hold an index instead, ogf_list.c), and the index's release. */
ogf_list_item_t* ogf_list_tail(const ogf_t* list);
void ogf_list_index_free(ogf_t* list);
/* Hash lookup of the entry holding key, or NULL. */
ogf_hash_entry_t* ogf_hash_find_entry(const ogf_t* hash, ogf_sym_t key);
void ogf_hash_index_free(ogf_t* hash);
/* Frees an entry tree without recursion, handing each entry's node (NULL too) to visit first. */
void ogf_hash_entries_free(ogf_hash_entry_t* entry, void (*visit)(ogf_t* node, void* context), void* context);

/* A region for Jansson's values on this thread (ogf_json_region.c): while open, every Jansson allocation of the
   thread comes from it, frees inside it do nothing, and closing it frees it all. Regions do not nest. */
typedef struct ogf_json_region {
    struct ogf_json_region_chunk* chunks;
    size_t next_size;
} ogf_json_region_t;

/* Installs Jansson's allocation functions (once): malloc and free wherever no region is open. */
void ogf_json_use_allocator(void);
void ogf_json_region_open(ogf_json_region_t* region);
void ogf_json_region_close(ogf_json_region_t* region);

#endif

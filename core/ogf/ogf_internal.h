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

/* Hash lookup of the entry holding key, or NULL. */
ogf_hash_entry_t* ogf_hash_find_entry(const ogf_t* hash, ogf_sym_t key);
void ogf_hash_index_free(ogf_t* hash);
/* Frees an entry tree without recursion, handing each entry's node (NULL too) to visit first. */
void ogf_hash_entries_free(ogf_hash_entry_t* entry, void (*visit)(ogf_t* node, void* context), void* context);

#endif

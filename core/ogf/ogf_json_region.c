#include "ogf_internal.h"

#include <jansson.h>

#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>

/*
 * An exported document is made of hundreds of thousands of small Jansson values that live only until the text is
 * printed. Given back one by one they cost more than the printing (the C library merges its free lists again and
 * again), so while a region is open on a thread Jansson's allocations there are cut from large chunks, and closing
 * the region gives the chunks up at once. Elsewhere, and on other threads, Jansson allocates with malloc and free.
 *
 * The thread keeps the chunks of its last region for its next one: fresh memory costs a page fault per page, which
 * for a large document is a good part of building it. What is kept is what the last region used (a message's
 * region is one small chunk), and it is freed when the thread ends.
 */

#define FIRST_CHUNK ((size_t)64 * 1024)
#define LARGEST_CHUNK ((size_t)16 * 1024 * 1024)
#define ALIGNMENT ((size_t)16)

struct ogf_json_region_chunk {
    struct ogf_json_region_chunk* next;
    size_t size;
    size_t used;
    _Alignas(16) unsigned char data[];
};

static _Thread_local ogf_json_region_t* open_region;
static _Thread_local struct ogf_json_region_chunk* kept;

static pthread_once_t keeper_once = PTHREAD_ONCE_INIT;
static pthread_key_t keeper;

static void free_chunks(struct ogf_json_region_chunk* chunk)
{
    while (chunk) {
        struct ogf_json_region_chunk* next = chunk->next;
        free(chunk);
        chunk = next;
    }
}

static void thread_ends(void* chunks)
{
    free_chunks(chunks);
}

static void make_keeper(void)
{
    if (pthread_key_create(&keeper, thread_ends) != 0)
        ogf_fatal(__func__, "pthread_key_create");
}

/* A kept chunk of at least bytes, or NULL. */
static struct ogf_json_region_chunk* take_kept(size_t bytes)
{
    for (struct ogf_json_region_chunk** at = &kept; *at; at = &(*at)->next) {
        if ((*at)->size >= bytes) {
            struct ogf_json_region_chunk* chunk = *at;
            *at = chunk->next;
            return chunk;
        }
    }
    return NULL;
}

static int region_owns(const ogf_json_region_t* region, const void* p)
{
    for (const struct ogf_json_region_chunk* c = region->chunks; c; c = c->next)
        if ((const unsigned char*)p >= c->data && (const unsigned char*)p < c->data + c->size)
            return 1;
    return 0;
}

static void* region_malloc(size_t size)
{
    ogf_json_region_t* region = open_region;
    if (!region)
        return malloc(size);
    size_t need = (size + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
    if (need < size || need > SIZE_MAX - sizeof(struct ogf_json_region_chunk))
        return NULL;
    struct ogf_json_region_chunk* chunk = region->chunks;
    if (!chunk || chunk->size - chunk->used < need) {
        size_t bytes = region->next_size < need ? need : region->next_size;
        chunk = take_kept(need);
        if (!chunk) {
            chunk = malloc(sizeof *chunk + bytes);
            if (!chunk)
                return NULL;
            chunk->size = bytes;
        }
        chunk->used = 0;
        chunk->next = region->chunks;
        region->chunks = chunk;
        if (region->next_size < LARGEST_CHUNK)
            region->next_size *= 2;
    }
    void* p = chunk->data + chunk->used;
    chunk->used += need;
    return p;
}

static void region_free(void* p)
{
    if (!p)
        return;
    const ogf_json_region_t* region = open_region;
    if (region && region_owns(region, p))
        return;
    free(p);
}

static pthread_once_t allocator_once = PTHREAD_ONCE_INIT;

static void set_allocator(void)
{
    json_set_alloc_funcs(region_malloc, region_free);
}

void ogf_json_use_allocator(void)
{
    pthread_once(&allocator_once, set_allocator);
}

void ogf_json_region_open(ogf_json_region_t* region)
{
    OGF_ASSERT(open_region == NULL);
    ogf_json_use_allocator();
    region->chunks = NULL;
    region->next_size = FIRST_CHUNK;
    open_region = region;
}

void ogf_json_region_close(ogf_json_region_t* region)
{
    OGF_ASSERT(open_region == region);
    open_region = NULL;
    /* Kept chunks this region did not need go; its own are kept in their place. */
    free_chunks(kept);
    kept = region->chunks;
    region->chunks = NULL;
    pthread_once(&keeper_once, make_keeper);
    pthread_setspecific(keeper, kept);
}

#ifndef SORVANE_OGF_PATH_H
#define SORVANE_OGF_PATH_H

/*
 * Paths into a tree ("/vantorix/volume/mute", list elements "[%u]"), locating nodes, walking
 * containers and merging a received tree into a local one.
 *
 * Threads: as for nodes (ogf.h); paths are plain values owned by their caller.
 */

#include "ogf/ogf.h"

#ifdef __cplusplus
extern "C" {
#endif

enum ogf_step_kind { OGF_STEP_INVALID = 0, OGF_STEP_KEY = 3, OGF_STEP_INDEX = 8 };

typedef struct ogf_path_step {
    uint32_t kind;
    uint32_t value; /* symbol id or list index */
} ogf_path_step_t;

typedef struct ogf_path {
    int32_t count;
    int32_t capacity;
    ogf_path_step_t* steps;
} ogf_path_t;

#define OGF_PATH_MAX_TEXT 1023
#define OGF_PATH_MAX_NAME 255

ogf_path_t* ogf_path_new(void);
void ogf_path_free(ogf_path_t* path);
/* NULL (with a message on standard error) for an unknown name or a key that is not valid UTF-8. */
ogf_path_t* ogf_path_parse(const char* text);
/* malloc'd text of at most OGF_PATH_MAX_TEXT characters; "" for NULL. */
char* ogf_path_format(const ogf_path_t* path);
ogf_path_t* ogf_path_copy(const ogf_path_t* path);
/* First n steps (n < 0: all); NULL when n exceeds the count. */
ogf_path_t* ogf_path_prefix(const ogf_path_t* path, int32_t n);
ogf_sym_t ogf_path_last_key(const ogf_path_t* path);
uint32_t ogf_path_last_index(const ogf_path_t* path);
void ogf_path_push_key(ogf_path_t* path, ogf_sym_t key);
void ogf_path_push_index(ogf_path_t* path, uint32_t index);
void ogf_path_push(ogf_path_t* path, ogf_path_step_t step);
void ogf_path_pop(ogf_path_t* path);

/*
 * The node at path below the root held in *slot. With create, missing containers are made (a hash
 * for a key step or the last step, a list for an index step) and an empty slot gets a root.
 * NULL when the path cannot lead anywhere: an invalid step, a key step on a non-hash, an index
 * step on a non-list, a scalar on the way, an index above OGF_MAX_LIST_INDEX. A failed locate
 * creates nothing.
 */
ogf_t* ogf_get_path_location_create(ogf_t** slot, const ogf_path_t* path, int create);
ogf_t* ogf_get_path_location_text(ogf_t** slot, const char* text, int create);

/* Called for every container below root after its children; non-zero stops the walk. */
typedef int (*ogf_walk_callback)(ogf_t* node, const ogf_path_t* path, void* context, void* arg);
/* Post-order over containers; a hash root is reported last with the base path, a list root is
 * not reported. Returns the callback's stopping value or 0. */
int ogf_walk(ogf_t* root, const ogf_path_t* base, ogf_walk_callback callback, void* context, void* arg);

/* One change found by a merge: the destination's node (or NULL), the source's node, the path and
 * the key of the change (0 for an added key or a list whose length changed). */
typedef void (*ogf_merge_callback)(ogf_t* dst, ogf_t* src, const ogf_path_t* path, ogf_sym_t key,
                                   void* context, void* arg);
/* Folds src into dst (both hashes or both lists); changed and new values are shared from src.
 * 0, or -1 when the two cannot be merged. */
int ogf_merge_ex(ogf_t* dst, ogf_t* src, const ogf_path_t* base, ogf_merge_callback callback, void* context,
                 void* arg);

#ifdef __cplusplus
}
#endif

#endif

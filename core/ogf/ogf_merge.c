#include "ogf/ogf_path.h"
#include "ogf_internal.h"

#include <stdlib.h>
#include <string.h>

/*
 * Merge without recursion: one frame per pair of containers being merged, so a peer's nesting
 * depth costs heap, not stack. Changed and new values are shared from the source, never copied.
 */

typedef struct merge_frame {
    ogf_t* dst;
    ogf_t* src;
    ogf_hash_entry_t** entries; /* hash: source entries in pre-order */
    int32_t count;
    int32_t next;
    ogf_list_item_t* src_item; /* list: next pair */
    ogf_list_item_t* dst_item;
    int32_t index;
    int32_t dst_length; /* list length before the merge */
    int32_t path_count; /* path length of this pair */
} merge_frame_t;

typedef struct merge_state {
    merge_frame_t* frames;
    size_t depth;
    size_t capacity;
    ogf_path_t* path;
    ogf_merge_callback callback;
    void* context;
    void* arg;
} merge_state_t;

static void push_frame(merge_state_t* s, ogf_t* dst, ogf_t* src)
{
    if (s->depth == s->capacity) {
        s->capacity = s->capacity ? s->capacity * 2 : 16;
        s->frames = ogf_xrealloc(s->frames, s->capacity * sizeof(merge_frame_t));
    }
    merge_frame_t* f = &s->frames[s->depth++];
    memset(f, 0, sizeof *f);
    f->dst = dst;
    f->src = src;
    f->path_count = s->path->count;
    if (OGF_IS_HASH(src)) {
        f->entries = ogf_hash_entries(src, &f->count);
    } else {
        f->src_item = src->p.list;
        f->dst_item = dst->p.list;
        f->dst_length = ogf_list_length(dst);
    }
}

static void report(merge_state_t* s, ogf_t* dst, ogf_t* src, ogf_sym_t key)
{
    if (s->callback)
        s->callback(dst, src, s->path, key, s->context, s->arg);
}

/* Puts the source's node into the destination container in place of the old child. */
static void share_into(ogf_t* container, ogf_list_item_t* item, ogf_sym_t key, ogf_t* src)
{
    ogf_ref(src);
    if (item) {
        ogf_t* old = item->node;
        ogf_attach(src);
        item->node = src;
        ogf_detach(old);
    } else {
        ogf_hash_set(container, key, src);
    }
}

/* One pair of children at `step` below the top frame's containers. */
static void merge_child(merge_state_t* s, ogf_t* container, ogf_list_item_t* item, ogf_path_step_t step,
                        ogf_t* dst, ogf_t* src)
{
    if (dst == src)
        return;
    if (!dst || dst->common.type != src->common.type) {
        report(s, dst, src, 0);
        share_into(container, item, step.kind == OGF_STEP_KEY ? step.value : 0, src);
        return;
    }
    ogf_path_push(s->path, step);
    if (OGF_IS_CONTAINER(src)) {
        push_frame(s, dst, src); /* the step is popped when the frame ends */
        return;
    }
    if (ogf_compare(dst, src) != OGF_CMP_EQUAL) {
        report(s, dst, src, step.kind == OGF_STEP_KEY ? step.value : 0);
        share_into(container, item, step.kind == OGF_STEP_KEY ? step.value : 0, src);
    }
    ogf_path_pop(s->path);
}

/* Advances the top frame by one pair; 0 when the frame has ended (and was removed). */
static int step_frame(merge_state_t* s)
{
    merge_frame_t* f = &s->frames[s->depth - 1];
    if (OGF_IS_HASH(f->src)) {
        if (f->next < f->count) {
            ogf_hash_entry_t* entry = f->entries[f->next++];
            if (entry->node) {
                ogf_path_step_t step = {OGF_STEP_KEY, entry->key};
                merge_child(s, f->dst, NULL, step, ogf_hash_get(f->dst, entry->key), entry->node);
            }
            return 1;
        }
        free(f->entries);
    } else {
        if (f->src_item) {
            ogf_list_item_t* src_item = f->src_item;
            if (!f->dst_item) {
                ogf_list_append(f->dst, NULL);
                f->dst_item = ogf_list_tail(f->dst);
            }
            ogf_list_item_t* dst_item = f->dst_item;
            uint32_t index = (uint32_t)f->index++;
            f->src_item = src_item->next;
            f->dst_item = dst_item->next;
            if (src_item->node) {
                ogf_path_step_t step = {OGF_STEP_INDEX, index};
                merge_child(s, f->dst, dst_item, step, dst_item->node, src_item->node);
            }
            return 1;
        }
        while (f->dst_item) {
            ogf_list_item_t* next = f->dst_item->next;
            ogf_list_remove(f->dst, f->dst_item);
            f->dst_item = next;
        }
        s->path->count = f->path_count;
        if (ogf_list_length(f->dst) != f->dst_length)
            report(s, f->dst, f->src, 0);
    }
    s->path->count = f->path_count;
    s->depth--;
    if (s->depth > 0)
        ogf_path_pop(s->path);
    return 0;
}

int ogf_merge_ex(ogf_t* dst, ogf_t* src, const ogf_path_t* base, ogf_merge_callback callback, void* context,
                 void* arg)
{
    if (!dst || !src || dst->common.type != src->common.type || !OGF_IS_CONTAINER(dst))
        return -1;
    if (dst == src)
        return 0;
    merge_state_t s = {0};
    s.path = base ? ogf_path_copy(base) : ogf_path_new();
    s.callback = callback;
    s.context = context;
    s.arg = arg;
    /* The source stays alive while it is read, whatever the destination lets go of. */
    ogf_ref(src);
    push_frame(&s, dst, src);
    while (s.depth > 0)
        step_frame(&s);
    ogf_unref(src);
    free(s.frames);
    ogf_path_free(s.path);
    return 0;
}

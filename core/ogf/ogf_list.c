#include "ogf/ogf.h"
#include "ogf_internal.h"

#include <stdlib.h>

/*
 * The node keeps the item count and the tail beside the head: appends and lengths are O(1). A long list that is
 * reached by position (a path step, a get or a set) also gets an index of its items, so that element n of a unit's
 * list of thousands of entities is found at once, not by a walk: the node's rows then point to the index, which
 * holds the tail, and bit 0 of its reserved byte says so. Appends keep the index; inserts and removals leave it
 * to be made again at the next access by position.
 */

#define INDEXED 0x01u
/* Below this length a walk costs less than keeping an index. */
#define INDEX_FROM 64

typedef struct list_index {
    ogf_list_item_t* tail;
    ogf_list_item_t** items; /* items[i] is item i while valid */
    int32_t valid;           /* 0: to be made again */
    int32_t capacity;
} list_index_t;

static int indexed(const ogf_t* list)
{
    return (list->common.reserved & INDEXED) != 0;
}

static list_index_t* index_of(const ogf_t* list)
{
    return indexed(list) ? list->rows : NULL;
}

ogf_list_item_t* ogf_list_tail(const ogf_t* list)
{
    if (!OGF_IS_LIST(list))
        return NULL;
    return indexed(list) ? index_of(list)->tail : list->rows;
}

static void set_tail(ogf_t* list, ogf_list_item_t* tail)
{
    if (indexed(list))
        index_of(list)->tail = tail;
    else
        list->rows = tail;
}

/* The item list no longer matches the index: made again when next needed. */
static void index_stale(ogf_t* list)
{
    if (indexed(list))
        index_of(list)->valid = 0;
}

void ogf_list_index_free(ogf_t* list)
{
    if (!OGF_IS_LIST(list) || !indexed(list))
        return;
    list_index_t* index = list->rows;
    list->rows = index->tail;
    list->common.reserved &= (uint8_t)~INDEXED;
    free(index->items);
    free(index);
}

/* The index of a long list, made or made again; NULL for a short one. The list is changed only in its hidden
   index, which a reader may make: a tree is used by one thread at a time. */
static list_index_t* ready_index(const ogf_t* constant)
{
    ogf_t* list = (ogf_t*)constant;
    if (list->v.count < INDEX_FROM)
        return NULL;
    if (!indexed(list)) {
        list_index_t* index = ogf_xcalloc(1, sizeof(list_index_t));
        index->tail = list->rows;
        list->rows = index;
        list->common.reserved |= INDEXED;
    }
    list_index_t* index = list->rows;
    if (index->valid)
        return index;
    if (index->capacity < list->v.count) {
        index->capacity = list->v.count;
        free(index->items);
        index->items = ogf_xmalloc((size_t)index->capacity * sizeof(ogf_list_item_t*));
    }
    int32_t n = 0;
    for (ogf_list_item_t* item = list->p.list; item; item = item->next)
        index->items[n++] = item;
    OGF_ASSERT(n == list->v.count);
    index->valid = 1;
    return index;
}

/* Keeps a valid index valid across an append. */
static void index_appended(ogf_t* list, ogf_list_item_t* item)
{
    list_index_t* index = index_of(list);
    if (!index || !index->valid)
        return;
    if (index->capacity < list->v.count) {
        int32_t capacity = index->capacity > INT32_MAX / 2 ? INT32_MAX : index->capacity * 2;
        if (capacity < list->v.count)
            capacity = list->v.count;
        index->items = ogf_xrealloc(index->items, (size_t)capacity * sizeof(ogf_list_item_t*));
        index->capacity = capacity;
    }
    index->items[list->v.count - 1] = item;
}

int32_t ogf_list_length(const ogf_t* list)
{
    return OGF_IS_LIST(list) ? list->v.count : 0;
}

ogf_list_item_t* ogf_list_head(const ogf_t* list)
{
    return OGF_IS_LIST(list) ? list->p.list : NULL;
}

static ogf_list_item_t* push_item(ogf_t* list, ogf_t* node)
{
    ogf_list_item_t* item = ogf_xcalloc(1, sizeof(ogf_list_item_t));
    ogf_list_item_t* tail = ogf_list_tail(list);
    item->prev = tail;
    if (tail)
        tail->next = item;
    else
        list->p.list = item;
    set_tail(list, item);
    list->v.count++;
    index_appended(list, item);
    if (node)
        ogf_attach(node);
    item->node = node;
    return item;
}

int ogf_list_append(ogf_t* list, ogf_t* node)
{
    /* Appends follow received elements one for one, so only the count's own width bounds them. */
    if (!OGF_IS_LIST(list) || list->v.count == INT32_MAX)
        return -1;
    push_item(list, node);
    return 0;
}

static ogf_list_item_t* item_at(const ogf_t* list, int32_t n)
{
    if (!OGF_IS_LIST(list) || n < 0 || n >= list->v.count)
        return NULL;
    const list_index_t* index = ready_index(list);
    if (index)
        return index->items[n];
    ogf_list_item_t* item;
    if (n <= list->v.count / 2) {
        item = list->p.list;
        while (n--)
            item = item->next;
    } else {
        item = ogf_list_tail(list);
        for (int32_t i = list->v.count - 1; i > n; --i)
            item = item->prev;
    }
    return item;
}

ogf_t* ogf_list_get(const ogf_t* list, int32_t n)
{
    ogf_list_item_t* item = item_at(list, n);
    return item ? item->node : NULL;
}

int ogf_list_set(ogf_t* list, int32_t n, ogf_t* node)
{
    if (!OGF_IS_LIST(list) || n < 0 || n > OGF_MAX_LIST_INDEX)
        return -1;
    while (list->v.count <= n)
        push_item(list, NULL);
    ogf_list_item_t* item = item_at(list, n);
    ogf_t* old = item->node;
    if (old == node) {
        ogf_unref(node); /* held here already: success still consumes the caller's reference */
        return 0;
    }
    if (node)
        ogf_attach(node);
    item->node = node;
    ogf_detach(old);
    return 0;
}

int ogf_list_insert(ogf_t* list, int32_t n, ogf_t* node)
{
    if (!OGF_IS_LIST(list) || n < 0 || n > OGF_MAX_LIST_INDEX || list->v.count == INT32_MAX)
        return -1;
    while (list->v.count < n)
        push_item(list, NULL);
    if (n == list->v.count) {
        push_item(list, node);
        return 0;
    }
    ogf_list_item_t* item = ogf_xcalloc(1, sizeof(ogf_list_item_t));
    if (node)
        ogf_attach(node);
    item->node = node;
    if (n == 0) {
        item->next = list->p.list;
        list->p.list->prev = item;
        list->p.list = item;
    } else {
        ogf_list_item_t* before = item_at(list, n - 1);
        item->prev = before;
        item->next = before->next;
        before->next->prev = item;
        before->next = item;
    }
    list->v.count++;
    index_stale(list);
    return 0;
}

void ogf_list_remove(ogf_t* list, ogf_list_item_t* elem)
{
    if (!OGF_IS_LIST(list) || !elem)
        return;
    if (!elem->prev)
        if (list->p.list != elem)
            ogf_fatal("ogf_list_remove", "*list == elem");
    if (elem->prev)
        elem->prev->next = elem->next;
    else
        list->p.list = elem->next;
    if (elem->next)
        elem->next->prev = elem->prev;
    else
        set_tail(list, elem->prev);
    list->v.count--;
    index_stale(list);
    ogf_t* node = elem->node;
    free(elem);
    ogf_detach(node);
}

void ogf_list_clear(ogf_t* list)
{
    if (!OGF_IS_LIST(list))
        return;
    ogf_list_index_free(list);
    ogf_list_item_t* item = list->p.list;
    list->p.list = NULL;
    list->rows = NULL;
    list->v.count = 0;
    while (item) {
        ogf_list_item_t* next = item->next;
        ogf_t* node = item->node;
        free(item);
        ogf_detach(node);
        item = next;
    }
}

#include "ogf/ogf.h"
#include "ogf_internal.h"

#include <stdlib.h>

/* The node keeps the item count and the tail beside the head: appends and lengths are O(1). */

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
    ogf_list_item_t* tail = list->rows;
    item->prev = tail;
    if (tail)
        tail->next = item;
    else
        list->p.list = item;
    list->rows = item;
    list->v.count++;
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
    ogf_list_item_t* item;
    if (n <= list->v.count / 2) {
        item = list->p.list;
        while (n--)
            item = item->next;
    } else {
        item = list->rows;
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
        list->rows = elem->prev;
    list->v.count--;
    ogf_t* node = elem->node;
    free(elem);
    ogf_detach(node);
}

void ogf_list_clear(ogf_t* list)
{
    if (!OGF_IS_LIST(list))
        return;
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

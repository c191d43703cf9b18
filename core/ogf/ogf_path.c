#include "ogf/ogf_path.h"
#include "ogf/ogf_convert.h"
#include "ogf/ogf_symbol.h"
#include "ogf_internal.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

ogf_path_t* ogf_path_new(void)
{
    return ogf_xcalloc(1, sizeof(ogf_path_t));
}

void ogf_path_free(ogf_path_t* path)
{
    if (!path)
        return;
    free(path->steps);
    free(path);
}

void ogf_path_push(ogf_path_t* path, ogf_path_step_t step)
{
    if (!path)
        return;
    if (path->count == path->capacity) {
        path->capacity = path->capacity ? path->capacity * 2 : 8;
        path->steps = ogf_xrealloc(path->steps, (size_t)path->capacity * sizeof(ogf_path_step_t));
    }
    path->steps[path->count++] = step;
}

void ogf_path_push_key(ogf_path_t* path, ogf_sym_t key)
{
    ogf_path_step_t step = {OGF_STEP_KEY, key};
    ogf_path_push(path, step);
}

void ogf_path_push_index(ogf_path_t* path, uint32_t index)
{
    ogf_path_step_t step = {OGF_STEP_INDEX, index};
    ogf_path_push(path, step);
}

void ogf_path_pop(ogf_path_t* path)
{
    if (path && path->count > 0)
        path->count--;
}

ogf_path_t* ogf_path_prefix(const ogf_path_t* path, int32_t n)
{
    if (!path)
        return NULL;
    if (n < 0)
        n = path->count;
    if (n > path->count)
        return NULL;
    ogf_path_t* copy = ogf_path_new();
    for (int32_t i = 0; i < n; ++i)
        ogf_path_push(copy, path->steps[i]);
    return copy;
}

ogf_path_t* ogf_path_copy(const ogf_path_t* path)
{
    return ogf_path_prefix(path, -1);
}

ogf_sym_t ogf_path_last_key(const ogf_path_t* path)
{
    if (!path || path->count == 0 || path->steps[path->count - 1].kind != OGF_STEP_KEY)
        return 0;
    return path->steps[path->count - 1].value;
}

uint32_t ogf_path_last_index(const ogf_path_t* path)
{
    if (!path || path->count == 0 || path->steps[path->count - 1].kind != OGF_STEP_INDEX)
        return 0;
    return path->steps[path->count - 1].value;
}

ogf_path_t* ogf_path_parse(const char* text)
{
    ogf_path_t* path = ogf_path_new();
    if (!text)
        return path;
    const char* p = text;
    while (*p) {
        if (*p == '/') {
            ++p;
            continue;
        }
        if (*p == '[') {
            const char* digits = p + 1;
            char* end = NULL;
            unsigned long long value = 0;
            int valid = *digits != '-' && *digits != '+';
            if (valid) {
                value = strtoull(digits, &end, 0);
                valid = end != digits && *end == ']' && value <= OGF_MAX_LIST_INDEX;
            }
            if (!valid) {
                /* The rest of a malformed path means nothing: stop at the invalid step. */
                ogf_path_step_t invalid = {OGF_STEP_INVALID, 0};
                ogf_path_push(path, invalid);
                return path;
            }
            ogf_path_push_index(path, (uint32_t)value);
            p = end + 1;
            continue;
        }
        size_t n = strcspn(p, "/[");
        if (n > OGF_PATH_MAX_NAME) {
            fprintf(stderr, "ogf_path_parse error: key longer than %d characters\n", OGF_PATH_MAX_NAME);
            ogf_path_free(path);
            return NULL;
        }
        if (!ogf_utf8_valid(p, n)) {
            fprintf(stderr, "ogf_path_parse error: key is not valid UTF-8\n");
            ogf_path_free(path);
            return NULL;
        }
        char name[OGF_PATH_MAX_NAME + 1];
        memcpy(name, p, n);
        name[n] = '\0';
        ogf_sym_t id = ogf_str2sym(name);
        if (id == 0) {
            char* end = NULL;
            unsigned long long number = strtoull(name, &end, 0);
            if (end == name || number == 0 || number > 0xFFFFFFFFull) {
                fprintf(stderr, "ogf_path_parse error: Unknown symbol '%s'\n", name);
                ogf_path_free(path);
                return NULL;
            }
            id = (ogf_sym_t)number;
        }
        ogf_path_push_key(path, id);
        p += n;
    }
    return path;
}

char* ogf_path_format(const ogf_path_t* path)
{
    char* text = ogf_xcalloc(1, OGF_PATH_MAX_TEXT + 1);
    if (!path)
        return text;
    if (path->count == 0) {
        text[0] = '/';
        return text;
    }
    size_t used = 0;
    for (int32_t i = 0; i < path->count && used < OGF_PATH_MAX_TEXT; ++i) {
        const ogf_path_step_t* step = &path->steps[i];
        int written;
        size_t room = OGF_PATH_MAX_TEXT + 1 - used;
        if (step->kind == OGF_STEP_KEY) {
            char* name = ogf_sym2str_dup(step->value);
            written = name ? snprintf(text + used, room, "/%s", name) : snprintf(text + used, room, "/%u", step->value);
            free(name);
        } else if (step->kind == OGF_STEP_INDEX) {
            written = snprintf(text + used, room, "[%u]", step->value);
        } else {
            break;
        }
        if (written < 0)
            break;
        used += (size_t)written < room ? (size_t)written : room - 1;
    }
    return text;
}

/* ---------------------------------------------------------------- locate */

static ogf_t* new_container_for(const ogf_path_t* path, int32_t step)
{
    if (step < path->count && path->steps[step].kind == OGF_STEP_INDEX)
        return ogf_new_list();
    return ogf_new_hash();
}

static int steps_valid(const ogf_path_t* path)
{
    for (int32_t i = 0; i < path->count; ++i) {
        const ogf_path_step_t* step = &path->steps[i];
        if (step->kind == OGF_STEP_KEY && step->value != 0)
            continue;
        if (step->kind == OGF_STEP_INDEX && step->value <= OGF_MAX_LIST_INDEX)
            continue;
        return 0;
    }
    return 1;
}

/* Walks as far as the tree goes. 1 found (node in *found), 0 missing from step *missing on, -1 the
 * path cannot lead anywhere. */
static int probe(ogf_t* root, const ogf_path_t* path, ogf_t** found, int32_t* missing)
{
    ogf_t* current = root;
    for (int32_t i = 0; i < path->count; ++i) {
        const ogf_path_step_t* step = &path->steps[i];
        ogf_t* child;
        if (step->kind == OGF_STEP_KEY) {
            if (!OGF_IS_HASH(current))
                return -1;
            child = ogf_hash_get(current, step->value);
        } else {
            if (!OGF_IS_LIST(current))
                return -1;
            child = ogf_list_get(current, (int32_t)step->value);
        }
        if (!child) {
            *missing = i;
            *found = current;
            return 0;
        }
        current = child;
    }
    *found = current;
    return 1;
}

ogf_t* ogf_get_path_location_create(ogf_t** slot, const ogf_path_t* path, int create)
{
    if (!slot || !path || !steps_valid(path))
        return NULL;
    if (!*slot) {
        if (!create)
            return NULL;
        *slot = new_container_for(path, 0);
    }
    ogf_t* current = NULL;
    int32_t missing = 0;
    int found = probe(*slot, path, &current, &missing);
    if (found == 1)
        return current;
    if (found < 0 || !create)
        return NULL;
    /* Everything from `missing` on is new: creating it cannot fail, so nothing is left half made. */
    for (int32_t i = missing; i < path->count; ++i) {
        const ogf_path_step_t* step = &path->steps[i];
        ogf_t* child = new_container_for(path, i + 1);
        if (step->kind == OGF_STEP_KEY) {
            if (!step->value)
                ogf_fatal(__func__, "current_key");
            ogf_hash_set(current, step->value, child);
        } else {
            int32_t index = (int32_t)step->value;
            if (index < ogf_list_length(current)) {
                ogf_list_set(current, index, child);
            } else {
                while (ogf_list_length(current) < index)
                    ogf_list_append(current, new_container_for(path, i + 1));
                ogf_list_append(current, child);
            }
        }
        current = child;
    }
    return current;
}

ogf_t* ogf_get_path_location_text(ogf_t** slot, const char* text, int create)
{
    ogf_path_t* path = ogf_path_parse(text);
    if (!path)
        return NULL;
    ogf_t* node = ogf_get_path_location_create(slot, path, create);
    ogf_path_free(path);
    return node;
}

/* ---------------------------------------------------------------- walk */

typedef struct walk_frame {
    ogf_t* node;
    ogf_hash_entry_t** entries; /* hash: children in pre-order */
    int32_t count;
    int32_t next;
    ogf_list_item_t* item; /* list: next item */
    int32_t index;
    int32_t path_count; /* path length of this node */
} walk_frame_t;

int ogf_walk(ogf_t* root, const ogf_path_t* base, ogf_walk_callback callback, void* context, void* arg)
{
    if (!OGF_IS_CONTAINER(root) || !callback)
        return 0;
    ogf_path_t* path = base ? ogf_path_copy(base) : ogf_path_new();
    walk_frame_t* frames = NULL;
    size_t depth = 0, capacity = 0;
    int result = 0;

#define WALK_PUSH(n)                                                                                                   \
    do {                                                                                                               \
        if (depth == capacity) {                                                                                       \
            capacity = capacity ? capacity * 2 : 16;                                                                   \
            frames = ogf_xrealloc(frames, capacity * sizeof(walk_frame_t));                                            \
        }                                                                                                              \
        walk_frame_t* f = &frames[depth++];                                                                            \
        memset(f, 0, sizeof *f);                                                                                       \
        f->node = (n);                                                                                                 \
        f->path_count = path->count;                                                                                   \
        if (OGF_IS_HASH(n))                                                                                            \
            f->entries = ogf_hash_entries((n), &f->count);                                                             \
        else                                                                                                           \
            f->item = (n)->p.list;                                                                                     \
    } while (0)

    WALK_PUSH(root);
    while (depth > 0) {
        walk_frame_t* f = &frames[depth - 1];
        ogf_t* child = NULL;
        if (OGF_IS_HASH(f->node)) {
            if (f->next < f->count) {
                ogf_hash_entry_t* entry = f->entries[f->next++];
                if (OGF_IS_CONTAINER(entry->node)) {
                    path->count = f->path_count;
                    ogf_path_push_key(path, entry->key);
                    child = entry->node;
                }
            }
        } else if (f->item) {
            ogf_list_item_t* item = f->item;
            f->item = item->next;
            int32_t index = f->index++;
            if (OGF_IS_CONTAINER(item->node)) {
                path->count = f->path_count;
                ogf_path_push_index(path, (uint32_t)index);
                child = item->node;
            }
        }
        if (child) {
            WALK_PUSH(child);
            continue;
        }
        int done = OGF_IS_HASH(f->node) ? f->next >= f->count : f->item == NULL;
        if (!done)
            continue;
        path->count = f->path_count;
        int report = depth > 1 || OGF_IS_HASH(f->node);
        ogf_t* node = f->node;
        free(f->entries);
        depth--;
        if (report) {
            result = callback(node, path, context, arg);
            if (result)
                break;
        }
    }
#undef WALK_PUSH
    while (depth > 0)
        free(frames[--depth].entries);
    free(frames);
    ogf_path_free(path);
    return result;
}

#ifndef SORVANE_OGF_SYMBOL_H
#define SORVANE_OGF_SYMBOL_H

/*
 * The process-wide symbol table: names of hash keys and symbol values and their ids.
 * "true", "TRUE", "false", "FALSE" and "none" have fixed ids; other names get 1, 2, 3 ... in order
 * of first use; id 0 means no symbol.
 *
 * Threads: every function may be called from any thread. Names are never moved or freed while the
 * table lives, so a text returned by ogf_sym2str stays valid until ogf_symbol_table_free.
 */

#include "ogf/ogf.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OGF_SYM_TRUE 0xFEA0E37Eu
#define OGF_SYM_TRUE_UPPER 0x97132125u
#define OGF_SYM_FALSE 0xAB4CB8ADu
#define OGF_SYM_FALSE_UPPER 0x02972E96u
#define OGF_SYM_NONE 0xB7D54588u

/* Bound on counter ids: below the smallest fixed id, so a new name never takes a fixed one. */
#define OGF_MAX_SYMBOLS 0x01000000u

/* Bound on the memory of all names, each counted with its bookkeeping (allocation, index slot, id entry): names
   come from units and are never freed, so a unit sending ever new keys must not grow the process without end. */
#define OGF_MAX_SYMBOL_BYTES (64u * 1024u * 1024u)
#define OGF_SYMBOL_OVERHEAD 32u

/* Id of name, adding it when new. NULL or "" give 0; so does a full table (by count or by bytes). */
ogf_sym_t ogf_str2sym(const char* name);
/* Id of name when present, else 0; never adds. */
ogf_sym_t ogf_find_sym(const char* name);
/* Name of id, or NULL when the id is unknown. */
const char* ogf_sym2str(ogf_sym_t id);
/* malloc'd copy of the name, or NULL. */
char* ogf_sym2str_dup(ogf_sym_t id);
/* Number of names, the five fixed ones included; 0 when no table exists. */
uint32_t ogf_symbol_count(void);
/* Releases the table; the next use builds a new one. Callers make sure no thread holds a name. */
void ogf_symbol_table_free(void);

#ifdef __cplusplus
}
#endif

#endif

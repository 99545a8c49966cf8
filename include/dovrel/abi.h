/*
 * Dovrel: how the module's and the conversion library's functions are
 * called and exported, the UTF-16 unit of every text, and the static
 * assertions with which the other headers pin the records' layouts.
 *
 * Plain C (C99 and later) and C++.
 */
#ifndef DOVREL_ABI_H
#define DOVREL_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
#define DOVREL_CALL __stdcall
#define DOVREL_API
#else
#define DOVREL_CALL
#define DOVREL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define DOVREL_STATIC_ASSERT(cond, name) static_assert(cond, #name)
#else
/* C99 has no static assertion: a negative array size stops the build. */
#define DOVREL_STATIC_ASSERT(cond, name) typedef char dovrel_assert_##name[(cond) ? 1 : -1]
#endif
#define DOVREL_ASSERT_OFFSET(type, field, offset) \
    DOVREL_STATIC_ASSERT(offsetof(type, field) == (offset), type##_##field)
#define DOVREL_ASSERT_SIZE(type, size) DOVREL_STATIC_ASSERT(sizeof(type) == (size), type##_size)

#ifdef __cplusplus
typedef char16_t dovrel_char; /* one UTF-16 code unit */
#else
typedef uint16_t dovrel_char; /* one UTF-16 code unit */
#endif

#endif /* DOVREL_ABI_H */

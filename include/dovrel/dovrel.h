/*
 * Dovrel: the component modules of a circuit simulation host (the
 * capacitor family's, and those of other families made with the kit).
 *
 * This header is the whole contract between a host and the module: the
 * exported operations with their exact argument types, the layouts of the
 * host's records that the module reads and writes, the error-channel
 * messages and the failure codes. The module itself is built from these
 * same declarations, so they cannot drift apart. Each concern has its own
 * header, which this one includes:
 *
 *   dovrel/abi.h        calling convention, export attribute, dovrel_char
 *   dovrel/errors.h     the error channel and the failure codes
 *   dovrel/records.h    the host's records and the handles
 *   dovrel/languages.h  the language codes of the module's texts
 *   dovrel/capacitor.h  the capacitor family's variants, parameter slots
 *                       and element kinds (another family has its own)
 *   dovrel/exports.h    the exports, their one list and the constants
 *                       each one uses
 *   dovrel/unitconv.h   the value-conversion library's two exports
 *   dovrel/posix.h      outside Windows: window and bitmap stand-ins and
 *                       how a failure reaches the host
 *
 * dovrel/version.h (generated with the build) and dovrel/loader.h (loading
 * the module at run time) are included on their own.
 *
 * Plain C (C99 and later) and C++.
 */
#ifndef DOVREL_DOVREL_H
#define DOVREL_DOVREL_H

#include "dovrel/abi.h"
#include "dovrel/errors.h"
#include "dovrel/records.h"
#include "dovrel/languages.h"
#include "dovrel/capacitor.h"
#include "dovrel/exports.h"
#include "dovrel/unitconv.h"
#ifndef _WIN32
#include "dovrel/posix.h"
#endif

#endif /* DOVREL_DOVREL_H */

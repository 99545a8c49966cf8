// The family's table as the exports read it: the constant of the family
// folder's family_table.h where it has one, compiled into every export so
// that the family's hooks inline into them, else the table that one of its
// .cpp files defines (family.h declares it).
#pragma once

#include "family.h"

#if __has_include("family_table.h")
#include "family_table.h"
#endif

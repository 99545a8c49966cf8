# Part of the installed Dovrel package: makes dovrel_add_family_module()
# and dovrel_add_base_library() available from the installed module kit.
# The paths are found from this file's own place, so the installed tree
# may be moved.
get_filename_component(_dovrel_kit_prefix ${CMAKE_CURRENT_LIST_DIR}/../../.. ABSOLUTE)
set(DOVREL_KIT_DIR ${_dovrel_kit_prefix}/share/dovrel/modulekit)
set(DOVREL_INCLUDE_DIR ${_dovrel_kit_prefix}/include)
unset(_dovrel_kit_prefix)
include(${DOVREL_KIT_DIR}/cmake/DovrelModuleKit.cmake)

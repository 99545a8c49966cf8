# The export boundary: structured exceptions (Windows) and C++ exceptions
# (natively) through the exports, and the caller's floating-point settings.
dovrel_add_test(boundary_tests boundary_test.cpp catalogue_support.cpp)
add_dependencies(boundary_tests conversion_probe)
dovrel_add_seh_object(boundary_tests boundary_exception_record.c)

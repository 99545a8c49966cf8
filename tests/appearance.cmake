# Pictures, symbol geometry, name prefix and the control description.
dovrel_add_test(appearance_tests appearance_test.cpp control_description_test.cpp)

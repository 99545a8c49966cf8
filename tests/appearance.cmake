# Pictures, symbol geometry, name prefix and the control description; the
# lock and language notes of every export.
dovrel_add_test(appearance_tests appearance_test.cpp control_description_test.cpp
                export_notes_test.cpp)

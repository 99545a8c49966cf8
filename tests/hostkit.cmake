# The host kit's own pieces: the session and the text conversion.
dovrel_add_test(hostkit_tests session_test.cpp)

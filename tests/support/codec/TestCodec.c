/* A tiny shared library served by the codec tests as a downloadable codec. */
int tolvar_test_codec_version(void) { return 1; }

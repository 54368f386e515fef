// The Mesa GL driver keeps a few allocations of its own for the life of the process (made once
// per display connection). They are not ours, so the leak checker skips them. Slow unwinding
// on every malloc is left off: inside the driver's shader compiler it deadlocks the unwinder.

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n";
}

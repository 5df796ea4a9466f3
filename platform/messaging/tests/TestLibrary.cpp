// A library that looks like a message library but is not a working one.
extern "C" void* DLLProcessMessage(void*)
{
    return nullptr;
}

#ifdef TEST_LIBRARY_NoAnswer
extern "C" bool DLLRegisterEventHandler(const void*, void*)
{
    return false;
}

extern "C" void DLLUnRegisterEventHandler(const void*) {}
#endif

/* A host linked the MSVC way (clang for the msvc target, lld-link) with
   the installed Dovrel.lib and unitconv.lib. No C run-time: the exit
   status is the entry point's result. */
int _fltused = 0; /* the MSVC run-time's marker of floating-point use */

unsigned short __stdcall GetTypOp(void);
double __stdcall StrVixToFloat(const unsigned short *text);

int __stdcall entry(void)
{
    static const unsigned short text[] = {'4', '7', 0};
    return GetTypOp() == 2 && StrVixToFloat(text) == 47.0 ? 0 : 1;
}

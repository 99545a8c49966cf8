/* The public header is plain C: a host written in C99 includes it. */
#include "dovrel/dovrel.h"

/* Compiles the public header as C and uses its declarations, so the checking is done mainly by the
   compiler. One function needs both record types to be complete and to have the fields it writes;
   the other needs the function pointer types to match the exports assigned to them. Both return a
   number computed from what they touched. They share no state and can be called in any order. */
int dovrel_header_c99_check(void)
{
    /* The records are not initialised as a whole: only the two fields set below are read, and
       sizeof looks at the type, not the contents. */
    dovrel_component component;
    dovrel_element element;
    component.CompoVariant = 1;
    element.ElemKind = 1;
    return (int)(sizeof component + sizeof element) + component.CompoVariant + element.ElemKind;
}

/* Each pointer type takes its export without a conversion: a mismatch in
   any argument is an incompatible-pointer diagnostic, an error here. */
int dovrel_header_c99_pointer_types(void)
{
    dovrel_PElectro_fn pelectro = PElectro;
    dovrel_Identity_fn identity = Identity;
    dovrel_GetCompo_fn get_compo = GetCompo;
    dovrel_GetValCompo_fn get_val_compo = GetValCompo;
    dovrel_GetTypOp_fn get_typ_op = GetTypOp;
    dovrel_RInCompo_fn rin_compo = RInCompo;
    dovrel_CtlValCompo_fn ctl_val_compo = CtlValCompo;
    dovrel_ImagCompo_fn imag_compo = ImagCompo;
    dovrel_DonneCompo_fn donne_compo = DonneCompo;
    dovrel_SupImage_fn sup_image = SupImage;
    dovrel_PointCompo_fn point_compo = PointCompo;
    dovrel_MakeCompo_fn make_compo = MakeCompo;
    dovrel_ChangeCompo_fn change_compo = ChangeCompo;
    dovrel_NumChgCompo_fn num_chg_compo = NumChgCompo;
    dovrel_PrintCompo_fn print_compo = PrintCompo;
    dovrel_TypeCompoVisual_fn type_compo_visual = TypeCompoVisual;
    dovrel_InitParCompo_fn init_par_compo = InitParCompo;
    dovrel_CalCompo_fn cal_compo = CalCompo;
    dovrel_CalOpera_fn cal_opera = CalOpera;
    dovrel_str_vix_to_float_fn str_vix_to_float = StrVixToFloat;
    dovrel_str_to_str_vix_fn str_to_str_vix = StrToStrVix;
    /* Taking a pointer's address counts as a use of the variable. The entries point at the local
       variables, not at the functions, since standard C does not convert a function pointer to
       void *. */
    const void *all[] = {
        (const void *)&pelectro,          (const void *)&identity,
        (const void *)&get_compo,         (const void *)&get_val_compo,
        (const void *)&get_typ_op,        (const void *)&rin_compo,
        (const void *)&ctl_val_compo,     (const void *)&imag_compo,
        (const void *)&donne_compo,       (const void *)&sup_image,
        (const void *)&point_compo,       (const void *)&make_compo,
        (const void *)&change_compo,      (const void *)&num_chg_compo,
        (const void *)&print_compo,       (const void *)&type_compo_visual,
        (const void *)&init_par_compo,    (const void *)&cal_compo,
        (const void *)&cal_opera,         (const void *)&str_vix_to_float,
        (const void *)&str_to_str_vix,
    };
    /* The entry count, 21 here; a pointer added above changes it only when it is listed in the
       array too. */
    return (int)(sizeof all / sizeof all[0]);
}

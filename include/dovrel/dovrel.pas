{ Dovrel for Free Pascal and Delphi hosts: the module's exports, the host's
  records, the constants and error codes, the host dynamic array as the
  module lays it out, a loader, and the failures as Pascal exceptions.
  The same contract as dovrel/dovrel.h; the records' sizes and offsets are
  checked against it when the unit starts (EDovrelLayout).

  Calling convention: on Win64 there is one, whatever a declaration says
  (stdcall is accepted and ignored); natively it is cdecl. Texts are
  UTF-16 (WideChar buffers); the identity texts are short strings (a length
  byte and 8-bit characters). Results that the C header declares uint8_t
  are Byte, uint16_t Word, int32_t LongInt.

  Failures: on Windows a range or overflow failure is a structured
  exception that the run-time turns into ERangeError or EIntOverflow; under
  a VCL host's floating-point settings CalCompo lets EZeroDivide,
  EOverflow and EInvalidOp through from its arithmetic. Natively
  DovrelLoad installs a failure handler that raises the same classes. In
  both, the module has released its lock before the exception arrives. }
unit dovrel;

{$mode objfpc}{$H+}
{$packrecords c}
{$ifdef MSWINDOWS}{$calling stdcall}{$else}{$calling cdecl}{$endif}

interface

uses
  SysUtils, dynlibs;

const
  { Error channel: three synchronous messages to the host window. }
  DOVREL_WM_USER = $0400;
  DOVREL_WM_ERROR_BUFFER = DOVREL_WM_USER + 5; { reply: a buffer of >= 46 units }
  DOVREL_WM_ERROR_TEXT = DOVREL_WM_USER + 4;
  DOVREL_WM_ERROR_DONE = DOVREL_WM_USER + 6;
  DOVREL_ERROR_WPARAM = 10000;
  DOVREL_ERROR_BUFFER_UNITS = 46;

  { Failures: the structured exception's code on Windows, the handler's
    code natively. The module's exception information on Windows carries
    DOVREL_FAILURE_MARK as its first parameter. }
  DOVREL_FAILURE_RANGE = $C000008C;
  DOVREL_FAILURE_OVERFLOW = $C0000095;
  DOVREL_FAILURE_NO_MEMORY = $C0000017;
  DOVREL_FAILURE_PARAMETERS = 2;
  DOVREL_FAILURE_MARK = QWord($4C4552564F44);

  { The numbers of the error texts. }
  DOVREL_ERROR_NULL_HANDLE = 1;
  DOVREL_ERROR_VISUAL_NO_VALUE = 2;
  DOVREL_ERROR_CHECK_NO_NORMALISE = 3;
  DOVREL_ERROR_CHECK_NO_VALUE = 4;
  DOVREL_ERROR_BAD_MODE = 7;
  DOVREL_ERROR_BAD_KIND = 8;
  DOVREL_ERROR_INIT_NO_VALUE = 9;
  DOVREL_ERROR_EMPTY_VALUES = 10;

  { Host dynamic arrays: the 64-bit count 8 bytes before element 0, a 32-bit
    reference count 12 bytes before it. Not Free Pascal's own layout (a
    64-bit reference count and count - 1): use HostArrayNew. }
  DOVREL_ARRAY_HEADER_BYTES = 12;
  DOVREL_ARRAY_COUNT_OFFSET = 8;
  DOVREL_ARRAY_REFCOUNT_OFFSET = 12;

  DOVREL_PARAM_SLOTS = 20;
  DOVREL_PARAM_SLOT_UNITS = 16;
  DOVREL_NAME_PREFIX_UNITS = 10;
  DOVREL_ELEM_VALUES = 10;
  DOVREL_CONTROL_UNIT_UNITS = 31;

  { Variants, parameter slots, value slots, element kinds. }
  DOVREL_VARIANT_STANDARD = 0;
  DOVREL_VARIANT_POLARIZED = 1;
  DOVREL_VARIANT_VARIABLE = 2;
  DOVREL_SLOT_CAPACITANCE = 0;
  DOVREL_SLOT_MAX_VOLTAGE = 1;
  DOVREL_SLOT_SERIES = 2;
  DOVREL_SLOT_POSITION = 3;
  DOVREL_VALUE_CAPACITANCE = 0;
  DOVREL_VALUE_MAX_VOLTAGE = 1;
  DOVREL_VALUE_POSITION = 2;
  DOVREL_KIND_POLARIZED = 1;
  DOVREL_KIND_STANDARD = 10;
  DOVREL_KIND_VARIABLE = 24;
  DOVREL_ELEMENT_TAG = 780174372;

  { CalCompo's modes, settings entry and status words. }
  DOVREL_MODE_VOLTAGE = 1;
  DOVREL_MODE_TRANSIENT = 2;
  DOVREL_MODE_ZERO_3 = 3;
  DOVREL_MODE_ZERO_4 = 4;
  DOVREL_MODE_CHECKING = 5;
  DOVREL_MODE_STATUS_ONLY = 6;
  DOVREL_SETTINGS_RESISTANCE_ENTRY = 19;
  DOVREL_STATUS_CHECKED = 3;
  DOVREL_STATUS_HIGH_RESISTANCE = 4;


  DOVREL_UNITCONV_ENTRY_NAME = 'unitconv.dll';
{$ifdef MSWINDOWS}
  DOVREL_MODULE_FILE = 'Dovrel.dll';
  DOVREL_UNITCONV_FILE = 'unitconv.dll';
{$else}
  DOVREL_MODULE_FILE = 'Dovrel.so';
  DOVREL_UNITCONV_FILE = 'unitconv.so';
{$endif}

{ The language codes (Word), DOVREL_LANGUAGE_ENGLISH and the others. }
{$I dovrel_languages.inc}

type
  TDovrelWindow = Pointer; { HWND; natively a PDovrelPosixWindow }
  TDovrelBitmap = Pointer; { HBITMAP; natively a dovrel_posix_bitmap }
  PDovrelBitmap = ^TDovrelBitmap;

  TDovrelModuleEntry = record
    EntryName: array[0..16] of WideChar;
    Reserved34: array[0..5] of Byte;
    EntryHandle: QWord;
    Reserved48: array[0..15] of Byte;
  end;
  PDovrelModuleEntry = ^TDovrelModuleEntry;
  PPDovrelModuleEntry = ^PDovrelModuleEntry; { an array variable }

  TDovrelPin = record
    PinX, PinY: SmallInt;
    Host4: array[0..6] of Byte;
    PinFlag: Byte;
  end;

  TDovrelComponent = record
    CompoTag: LongWord;
    CompoVariant: Word;
    NamePrefix: array[0..DOVREL_NAME_PREFIX_UNITS - 1] of WideChar;
    Host26: array[0..9] of Byte;
    SymbolWidth, SymbolHeight: SmallInt;
    Host40: array[0..3] of Byte;
    CompoNumber: Word;
    Host46: array[0..3] of Byte;
    PinCount: SmallInt;
    Pins: array[0..1] of TDovrelPin;
    Host76: array[0..5589] of Byte;
    ParamTexts: array[0..DOVREL_PARAM_SLOTS - 1, 0..DOVREL_PARAM_SLOT_UNITS - 1] of WideChar;
    Host6306: array[0..373] of Byte;
  end;
  PDovrelComponent = ^TDovrelComponent;
  PPDovrelComponent = ^PDovrelComponent;

  TDovrelElement = record
    ElemTag: LongWord;
    ElemKind: Word;
    Host6: array[0..1] of Byte;
    ElemCompoIndex: LongInt;
    ElemAux: LongWord;
    ElemNumber, ElemEntryCount: Word;
    Host20: array[0..3] of Byte;
    EntryATag: LongWord;
    EntryANumber: Word;
    EntryAFlag: Byte;
    Host31: array[0..4] of Byte;
    EntryBTag: LongWord;
    EntryBNumber: Word;
    EntryBFlag: Byte;
    Host43: Byte;
    ElemAuxA, ElemAuxB: Word;
    Host48: array[0..23] of Byte;
    ElemValues: array[0..DOVREL_ELEM_VALUES - 1] of Double;
  end;
  PDovrelElement = ^TDovrelElement;
  PPDovrelElement = ^PDovrelElement;

  TDovrelOpValues = record
    OpValues: array[0..7] of Double;
    OpAuxWord: Word;
    Host66: array[0..5] of Byte;
    OpAuxValueA: QWord;
    OpAuxLongA: LongInt;
    Host84: array[0..3] of Byte;
    OpAuxValueB: QWord;
    OpAuxLongB: LongInt;
    Host100: array[0..3] of Byte;
  end;
  PDovrelOpValues = ^TDovrelOpValues;

  TDovrelControl = record
    ControlMin, ControlMax: Double;
    ControlColour: LongWord;
    ControlPosition: LongInt;
    ControlAux: QWord;
    ControlCode: Word;
    ControlFlagA: Byte;
    Host35: Byte;
    ControlUnit: array[0..DOVREL_CONTROL_UNIT_UNITS - 1] of WideChar;
    ControlFlagB: Byte;
    Host99: array[0..4] of Byte;
  end;
  PDovrelControl = ^TDovrelControl;

  PDouble = ^Double;
  PPDouble = ^PDouble; { an array variable of doubles }

  { Natively a host window is the address of this record: the module
    sends a message by calling Send(Context, ...), synchronously. }
  TDovrelSendMessage = function(Context: Pointer; Message: LongWord; WParam: PtrUInt;
    LParam: PtrInt): PtrInt; cdecl;
  TDovrelPosixWindow = record
    Send: TDovrelSendMessage;
    Context: Pointer;
  end;
  PDovrelPosixWindow = ^TDovrelPosixWindow;

  { The exports, in the order of the interface. }
  TPElectro = procedure(AppWindow, HostWindow: TDovrelWindow; Language: Word;
    ModuleTable: PPDovrelModuleEntry);
  TIdentity = procedure(Description: PByte; DescriptionCapacity: PtrUInt; Author: PByte;
    AuthorCapacity: PtrUInt; Version: PByte; VersionCapacity: PtrUInt; WebAddress: PByte;
    WebAddressCapacity: PtrUInt; ModuleName: PByte; ModuleNameCapacity: PtrUInt);
  TGetCompo = procedure(Buffer: PWideChar; Capacity: LongInt; Language, Unused4: Word);
  TGetValCompo = procedure(Buffer: PWideChar; Capacity, Variant: LongInt; Language: Word);
  TGetTypOp = function: Word;
  TRInCompo = function(Unused1, Unused2, Unused3, Unused4: QWord): LongInt;
  TCtlValCompo = procedure(List: PWideChar; Capacity, Variant: LongInt; Language: Word);
  TImagCompo = procedure(Index: LongInt; Bitmap: PDovrelBitmap; Unused3: Word);
  TDonneCompo = procedure(Bitmap: PDovrelBitmap; Component: PDovrelComponent; SetGeometry: Byte);
  TSupImage = procedure(Bitmap: PDovrelBitmap);
  TPointCompo = procedure(Component: PDovrelComponent);
  TMakeCompo = function(Unused1: QWord; ComponentIndex: Word; Components: PPDovrelComponent;
    Unused4, Unused5, Unused6: QWord; Language: Word): Byte;
  TChangeCompo = function(Unused1: QWord; ComponentIndex, Unused3: Word;
    Components: PPDovrelComponent; Unused5, Unused6: QWord; Language: Word): Byte;
  TNumChgCompo = function(Unused1: QWord; ComponentIndex, Unused3: Word;
    Components: PPDovrelComponent; Unused5, Unused6: QWord): Byte;
  TPrintCompo = function(Unused1: QWord; Buffer: PWideChar; Capacity, Line: LongInt;
    Language: Word; Unused6: QWord; FirstNumber, SecondNumber: PDouble; EndFlag: PByte): Byte;
  TTypeCompoVisual = function(Component: PDovrelComponent; Control: PDovrelControl;
    Unused3: QWord): Byte;
  TInitParCompo = function(Unused1: QWord; ComponentIndex: Word; ElementIndex: PWord;
    Components: PPDovrelComponent; Elements: PPDovrelElement; Unused6: QWord;
    ElementCounter: PWord; Unused8: QWord; Language: Word; Values: PDouble;
    ValuesSupplied: Byte): Byte;
  TCalCompo = function(Mode: Word; Components: PPDovrelComponent; Elements: PPDovrelElement;
    Language: Word; Unused5: QWord; ElementIndex: LongInt; Currents, SavedVoltages: PPDouble;
    StepResult: PDouble; Voltages: PPDouble; ValueIndex: LongInt; PreviousVoltages: PPDouble;
    Unused13, Unused14, Unused15: QWord; StepLength: Double; Unused17: QWord;
    Messages: PWideChar; MessageCapacity: LongInt; Unused20: QWord; Status: PWord;
    Settings: PPDouble): Byte;
  TCalOpera = function(Unused1: QWord; Elements: PPDovrelElement; Unused3, Unused4: QWord;
    Language: Word; Unused6: QWord; ElementIndex: LongInt; Unused8: QWord;
    OpRecord: PDovrelOpValues): Byte;

  { The conversion library's two exports. }
  TStrVixToFloat = function(Text: PWideChar): Double;
  TStrToStrVix = function(Text: PWideChar; MaxLength: LongInt): Byte;

  { A loaded module, as DovrelLoad leaves it. }
  TDovrelApi = record
    PElectro: TPElectro;
    Identity: TIdentity;
    GetCompo: TGetCompo;
    GetValCompo: TGetValCompo;
    GetTypOp: TGetTypOp;
    RInCompo: TRInCompo;
    CtlValCompo: TCtlValCompo;
    ImagCompo: TImagCompo;
    DonneCompo: TDonneCompo;
    SupImage: TSupImage;
    PointCompo: TPointCompo;
    MakeCompo: TMakeCompo;
    ChangeCompo: TChangeCompo;
    NumChgCompo: TNumChgCompo;
    PrintCompo: TPrintCompo;
    TypeCompoVisual: TTypeCompoVisual;
    InitParCompo: TInitParCompo;
    CalCompo: TCalCompo;
    CalOpera: TCalOpera;
    StrVixToFloat: TStrVixToFloat;
    StrToStrVix: TStrToStrVix;
    Module, Unitconv: TLibHandle;
    { The one-entry module table that names the conversion library, and
      its array variable: pass @Api.Table to PElectro. }
    Table: PDovrelModuleEntry;
  end;

  EDovrelLoad = class(Exception);
  EDovrelLayout = class(Exception);

{ Loads the module (DOVREL_MODULE_FILE when Path is empty, found the way
  the platform finds libraries) and the conversion library beside it,
  and builds the module table. Raises EDovrelLoad with the reason. }
procedure DovrelLoad(const Path: string; out Api: TDovrelApi);
procedure DovrelUnload(var Api: TDovrelApi);

{ Host dynamic arrays: element 0's address (zero-filled, 16-aligned), the
  count, the reference count, and freeing one that HostArrayNew made. }
function HostArrayNew(Count, ElementSize: SizeInt): Pointer;
procedure HostArrayFree(Element0: Pointer);
function HostArrayCount(Element0: Pointer): Int64;
function HostArrayReferences(Element0: Pointer): LongInt;

{ The exception class of a failure code: ERangeError, EIntOverflow,
  EOutOfMemory. }
function FailureException(Code: LongWord): Exception;

implementation


procedure CheckLayout(Actual, Expected: SizeInt; const What: string);
begin
  if Actual <> Expected then
    raise EDovrelLayout.CreateFmt('dovrel.pas: %s is %d, the module has %d', [What, Actual, Expected]);
end;

{ The offsets and sizes of dovrel/records.h. }
procedure CheckLayouts;
var
  Entry: TDovrelModuleEntry;
  Pin: TDovrelPin;
  Component: TDovrelComponent;
  Element: TDovrelElement;
  Op: TDovrelOpValues;
  Control: TDovrelControl;
  function At(Field, Start: Pointer): SizeInt;
  begin
    Result := PByte(Field) - PByte(Start);
  end;
begin
  CheckLayout(SizeOf(Entry), 64, 'the module table entry''s size');
  CheckLayout(At(@Entry.EntryHandle, @Entry), 40, 'EntryHandle''s offset');
  CheckLayout(SizeOf(Pin), 12, 'the pin''s size');
  CheckLayout(At(@Pin.PinFlag, @Pin), 11, 'PinFlag''s offset');
  CheckLayout(SizeOf(Component), 6680, 'the component record''s size');
  CheckLayout(At(@Component.CompoVariant, @Component), 4, 'CompoVariant''s offset');
  CheckLayout(At(@Component.NamePrefix, @Component), 6, 'NamePrefix''s offset');
  CheckLayout(At(@Component.SymbolWidth, @Component), 36, 'SymbolWidth''s offset');
  CheckLayout(At(@Component.SymbolHeight, @Component), 38, 'SymbolHeight''s offset');
  CheckLayout(At(@Component.CompoNumber, @Component), 44, 'CompoNumber''s offset');
  CheckLayout(At(@Component.PinCount, @Component), 50, 'PinCount''s offset');
  CheckLayout(At(@Component.Pins, @Component), 52, 'Pins''s offset');
  CheckLayout(At(@Component.ParamTexts, @Component), 5666, 'ParamTexts''s offset');
  CheckLayout(SizeOf(Element), 152, 'the solver element''s size');
  CheckLayout(At(@Element.ElemKind, @Element), 4, 'ElemKind''s offset');
  CheckLayout(At(@Element.ElemCompoIndex, @Element), 8, 'ElemCompoIndex''s offset');
  CheckLayout(At(@Element.ElemAux, @Element), 12, 'ElemAux''s offset');
  CheckLayout(At(@Element.ElemNumber, @Element), 16, 'ElemNumber''s offset');
  CheckLayout(At(@Element.ElemEntryCount, @Element), 18, 'ElemEntryCount''s offset');
  CheckLayout(At(@Element.EntryATag, @Element), 24, 'EntryATag''s offset');
  CheckLayout(At(@Element.EntryANumber, @Element), 28, 'EntryANumber''s offset');
  CheckLayout(At(@Element.EntryAFlag, @Element), 30, 'EntryAFlag''s offset');
  CheckLayout(At(@Element.EntryBTag, @Element), 36, 'EntryBTag''s offset');
  CheckLayout(At(@Element.EntryBNumber, @Element), 40, 'EntryBNumber''s offset');
  CheckLayout(At(@Element.EntryBFlag, @Element), 42, 'EntryBFlag''s offset');
  CheckLayout(At(@Element.ElemAuxA, @Element), 44, 'ElemAuxA''s offset');
  CheckLayout(At(@Element.ElemAuxB, @Element), 46, 'ElemAuxB''s offset');
  CheckLayout(At(@Element.ElemValues, @Element), 72, 'ElemValues''s offset');
  CheckLayout(SizeOf(Op), 104, 'the operating values record''s size');
  CheckLayout(At(@Op.OpAuxWord, @Op), 64, 'OpAuxWord''s offset');
  CheckLayout(At(@Op.OpAuxValueA, @Op), 72, 'OpAuxValueA''s offset');
  CheckLayout(At(@Op.OpAuxLongA, @Op), 80, 'OpAuxLongA''s offset');
  CheckLayout(At(@Op.OpAuxValueB, @Op), 88, 'OpAuxValueB''s offset');
  CheckLayout(At(@Op.OpAuxLongB, @Op), 96, 'OpAuxLongB''s offset');
  CheckLayout(SizeOf(Control), 104, 'the control record''s size');
  CheckLayout(At(@Control.ControlColour, @Control), 16, 'ControlColour''s offset');
  CheckLayout(At(@Control.ControlPosition, @Control), 20, 'ControlPosition''s offset');
  CheckLayout(At(@Control.ControlAux, @Control), 24, 'ControlAux''s offset');
  CheckLayout(At(@Control.ControlCode, @Control), 32, 'ControlCode''s offset');
  CheckLayout(At(@Control.ControlFlagA, @Control), 34, 'ControlFlagA''s offset');
  CheckLayout(At(@Control.ControlUnit, @Control), 36, 'ControlUnit''s offset');
  CheckLayout(At(@Control.ControlFlagB, @Control), 98, 'ControlFlagB''s offset');
end;

{ ---- host dynamic arrays --------------------------------------------------- }

const
  ArrayPrefix = 16; { 4 unused bytes, the reference count, the count }

function HostArrayNew(Count, ElementSize: SizeInt): Pointer;
var
  Block: PByte;
begin
  Block := AllocMem(ArrayPrefix + Count * ElementSize);
  PLongInt(Block + ArrayPrefix - DOVREL_ARRAY_REFCOUNT_OFFSET)^ := 1;
  PInt64(Block + ArrayPrefix - DOVREL_ARRAY_COUNT_OFFSET)^ := Count;
  Result := Block + ArrayPrefix;
end;

procedure HostArrayFree(Element0: Pointer);
begin
  if Element0 <> nil then FreeMem(PByte(Element0) - ArrayPrefix);
end;

function HostArrayCount(Element0: Pointer): Int64;
begin
  if Element0 = nil then Exit(0);
  Result := PInt64(PByte(Element0) - DOVREL_ARRAY_COUNT_OFFSET)^;
end;

function HostArrayReferences(Element0: Pointer): LongInt;
begin
  Result := PLongInt(PByte(Element0) - DOVREL_ARRAY_REFCOUNT_OFFSET)^;
end;

{ ---- failures ---------------------------------------------------------------- }

function FailureException(Code: LongWord): Exception;
begin
  case Code of
    DOVREL_FAILURE_RANGE: Result := ERangeError.Create('Dovrel: range failure');
    DOVREL_FAILURE_OVERFLOW: Result := EIntOverflow.Create('Dovrel: overflow failure');
    DOVREL_FAILURE_NO_MEMORY: Result := EOutOfMemory.Create('Dovrel: out of memory');
  else
    Result := Exception.CreateFmt('Dovrel: failure %.8x', [Code]);
  end;
end;

{$ifndef MSWINDOWS}
type
  TFailureHandler = procedure(Code: LongWord; Context: Pointer); cdecl;
  TSetFailureHandler = function(Handler: TFailureHandler; Context: Pointer): TFailureHandler; cdecl;

{ Called by the module once it has released its lock and freed the call's
  temporaries, with only trivial frames of its own above the caller: the
  Pascal exception may leave from here (Free Pascal's exceptions are jumps
  on this platform). A call made from the host's window procedure must be
  caught inside that procedure. }
procedure RaiseFailure(Code: LongWord; Context: Pointer); cdecl;
begin
  raise FailureException(Code);
end;
{$endif}

{ ---- the loader ------------------------------------------------------------- }

function Find(Library_: TLibHandle; const Name: string): Pointer;
begin
  Result := GetProcAddress(Library_, Name);
  if Result = nil then raise EDovrelLoad.CreateFmt('the export %s is missing', [Name]);
end;

procedure DovrelLoad(const Path: string; out Api: TDovrelApi);
var
  ModulePath, UnitconvPath: string;
  Name: UnicodeString;
  I: Integer;
{$ifndef MSWINDOWS}
  SetHandler: TSetFailureHandler;
{$endif}
begin
  FillChar(Api, SizeOf(Api), 0);
  ModulePath := Path;
  if ModulePath = '' then ModulePath := DOVREL_MODULE_FILE;
  Api.Module := LoadLibrary(ModulePath);
  if Api.Module = NilHandle then
    raise EDovrelLoad.CreateFmt('%s: %s', [ModulePath, GetLoadErrorStr]);
  UnitconvPath := ExtractFilePath(ModulePath) + DOVREL_UNITCONV_FILE;
  Api.Unitconv := LoadLibrary(UnitconvPath);
  if Api.Unitconv = NilHandle then
    raise EDovrelLoad.CreateFmt('%s: %s', [UnitconvPath, GetLoadErrorStr]);
  Pointer(Api.PElectro) := Find(Api.Module, 'PElectro');
  Pointer(Api.Identity) := Find(Api.Module, 'Identity');
  Pointer(Api.GetCompo) := Find(Api.Module, 'GetCompo');
  Pointer(Api.GetValCompo) := Find(Api.Module, 'GetValCompo');
  Pointer(Api.GetTypOp) := Find(Api.Module, 'GetTypOp');
  Pointer(Api.RInCompo) := Find(Api.Module, 'RInCompo');
  Pointer(Api.CtlValCompo) := Find(Api.Module, 'CtlValCompo');
  Pointer(Api.ImagCompo) := Find(Api.Module, 'ImagCompo');
  Pointer(Api.DonneCompo) := Find(Api.Module, 'DonneCompo');
  Pointer(Api.SupImage) := Find(Api.Module, 'SupImage');
  Pointer(Api.PointCompo) := Find(Api.Module, 'PointCompo');
  Pointer(Api.MakeCompo) := Find(Api.Module, 'MakeCompo');
  Pointer(Api.ChangeCompo) := Find(Api.Module, 'ChangeCompo');
  Pointer(Api.NumChgCompo) := Find(Api.Module, 'NumChgCompo');
  Pointer(Api.PrintCompo) := Find(Api.Module, 'PrintCompo');
  Pointer(Api.TypeCompoVisual) := Find(Api.Module, 'TypeCompoVisual');
  Pointer(Api.InitParCompo) := Find(Api.Module, 'InitParCompo');
  Pointer(Api.CalCompo) := Find(Api.Module, 'CalCompo');
  Pointer(Api.CalOpera) := Find(Api.Module, 'CalOpera');
  Pointer(Api.StrVixToFloat) := Find(Api.Unitconv, 'StrVixToFloat');
  Pointer(Api.StrToStrVix) := Find(Api.Unitconv, 'StrToStrVix');
{$ifndef MSWINDOWS}
  Pointer(SetHandler) := Find(Api.Module, 'dovrel_set_failure_handler');
  SetHandler(@RaiseFailure, nil);
{$endif}
  Api.Table := HostArrayNew(1, SizeOf(TDovrelModuleEntry));
  Name := DOVREL_UNITCONV_ENTRY_NAME;
  for I := 1 to Length(Name) do Api.Table^.EntryName[I - 1] := Name[I];
  Api.Table^.EntryHandle := QWord(Api.Unitconv);
end;

procedure DovrelUnload(var Api: TDovrelApi);
begin
  HostArrayFree(Api.Table);
  if Api.Unitconv <> NilHandle then UnloadLibrary(Api.Unitconv);
  if Api.Module <> NilHandle then UnloadLibrary(Api.Module);
  FillChar(Api, SizeOf(Api), 0);
end;

initialization
  CheckLayouts;
end.

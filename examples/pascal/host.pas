{ A complete host in Free Pascal, the story of examples/host.c told the same
  way (its output is the same, byte for byte): one polarized capacitor
  from the palette to its destruction, then a range failure caught in
  try..except and a normal call after it.

      host [module-path [language]]

  Run as a VCL host runs: SSE 0x1900 and x87 0x1332, with invalid
  operation, zero divide and overflow unmasked.

      host --failures [module-path]

  instead makes range and overflow failures of several exports and checks
  that each arrives in except as ERangeError or EIntOverflow, and that a
  second thread gets the module's lock at once after each; on Windows also
  CalCompo's division by a step of 0, as EZeroDivide. }
program host;

{$mode objfpc}{$H+}

uses
{$ifdef unix}
  cthreads,
{$endif}
{$ifdef MSWINDOWS}
  Windows,
{$endif}
  SysUtils, Math, dovrel;

const
  SettingsEntries = DOVREL_SETTINGS_RESISTANCE_ENTRY + 1; { CalCompo reads entry 19 }
  TextCapacity = 200; { characters; buffers hold one unit more }
  MessageCapacity = 1000;

var
  Api: TDovrelApi;
  Unexpected: Integer = 0;
  Language: Word = DOVREL_LANGUAGE_ENGLISH;
  Components: PDovrelComponent = nil; { array variables: element 0 or nil }
  Elements: PDovrelElement = nil;
  Pictures: array[0..4] of TDovrelBitmap;
  ErrorBuffer: array[0..63] of WideChar;
  ErrorReports: Integer = 0;
  Dot: TFormatSettings;

{ ---- output as the C host writes it ---------------------------------------- }

procedure Put(const Text: RawByteString);
begin
  Write(Output, Text);
end;

procedure PutLine(const Text: RawByteString);
begin
  WriteLn(Output, Text);
end;

procedure Expect(Ok: Boolean; const What: string);
begin
  if not Ok then
  begin
    Inc(Unexpected);
    PutLine('  UNEXPECTED: ' + What);
  end;
end;

{ C's %.<precision>g }
function G(X: Double; Precision: Integer = 6): string;
var
  Scientific, Mantissa: string;
  Exponent, E: Integer;
  function Trimmed(const S: string): string;
  begin
    Result := S;
    if Pos('.', Result) = 0 then Exit;
    while Result[Length(Result)] = '0' do SetLength(Result, Length(Result) - 1);
    if Result[Length(Result)] = '.' then SetLength(Result, Length(Result) - 1);
  end;
begin
  if X = 0 then Exit('0');
  Scientific := FormatFloat('0.' + StringOfChar('0', Precision - 1) + 'E+000', X, Dot);
  E := Pos('E', Scientific);
  Mantissa := Copy(Scientific, 1, E - 1);
  Exponent := StrToInt(Copy(Scientific, E + 1, 10));
  if (Exponent < -4) or (Exponent >= Precision) then
  begin
    Result := Trimmed(Mantissa) + 'e';
    if Exponent < 0 then Result := Result + '-' else Result := Result + '+';
    Result := Result + Format('%.2d', [Abs(Exponent)]);
  end
  else
    Result := Trimmed(FloatToStrF(X, ffFixed, 18, Precision - 1 - Exponent, Dot));
end;

function PadRight(const S: RawByteString; Width: Integer): RawByteString;
var
  Characters, I: Integer;
begin
  { Counted in bytes, as printf does. }
  Characters := Length(S);
  Result := S;
  for I := Characters + 1 to Width do Result := Result + ' ';
end;

{ ---- UTF-16 texts ------------------------------------------------------------ }

{ At most Units units of a zero-terminated UTF-16 text, as UTF-8. }
function Utf8Of(Text: PWideChar; Units: SizeInt = High(SizeInt)): RawByteString;
var
  I: SizeInt;
  U: Word;
begin
  Result := '';
  I := 0;
  while (I < Units) and (Text[I] <> #0) do
  begin
    U := Word(Text[I]);
    if U < $80 then
      Result := Result + AnsiChar(U)
    else if U < $800 then
      Result := Result + AnsiChar($C0 or (U shr 6)) + AnsiChar($80 or (U and $3F))
    else
      Result := Result + AnsiChar($E0 or (U shr 12)) + AnsiChar($80 or ((U shr 6) and $3F)) +
        AnsiChar($80 or (U and $3F));
    Inc(I);
  end;
end;

procedure CopyUnits(const Text: UnicodeString; Buffer: PWideChar);
var
  I: Integer;
begin
  for I := 1 to Length(Text) do Buffer[I - 1] := Text[I];
  Buffer[Length(Text)] := #0;
end;

function UnitsEqual(Text: PWideChar; const Expected: UnicodeString): Boolean;
var
  I: Integer;
begin
  for I := 1 to Length(Expected) do
    if Text[I - 1] <> Expected[I] then Exit(False);
  Result := Text[Length(Expected)] = #0;
end;

{ The next ';'-ended item of a list: its start, with Length its units; nil
  when no ';' follows. }
function NextItem(var List: PWideChar; out Length_: SizeInt): PWideChar;
var
  Finish: PWideChar;
begin
  Finish := List;
  while (Finish^ <> #0) and (Finish^ <> ';') do Inc(Finish);
  if Finish^ <> ';' then Exit(nil);
  Result := List;
  Length_ := Finish - List;
  List := Finish + 1;
end;

{ ---- the error channel ------------------------------------------------------- }

function Answer(Message: LongWord; WParam: PtrUInt): PtrInt;
begin
  Result := 0;
  if Message = DOVREL_WM_ERROR_BUFFER then Exit(PtrInt(PtrUInt(@ErrorBuffer[0])));
  if Message = DOVREL_WM_ERROR_TEXT then
  begin
    Inc(ErrorReports);
    PutLine('  [error channel] ' + Utf8Of(PWideChar(WParam)));
  end;
end;

{$ifdef MSWINDOWS}
function WindowProcedure(Window: HWND; Message: UINT; WParam: WPARAM; LParam: LPARAM): LRESULT; stdcall;
begin
  if (Message >= DOVREL_WM_ERROR_TEXT) and (Message <= DOVREL_WM_ERROR_DONE) then
    Exit(Answer(Message, WParam));
  Result := DefWindowProcW(Window, Message, WParam, LParam);
end;

function OpenErrorChannel: TDovrelWindow;
var
  WindowClass: TWndClassW;
begin
  FillChar(WindowClass, SizeOf(WindowClass), 0);
  WindowClass.lpfnWndProc := @WindowProcedure;
  WindowClass.hInstance := GetModuleHandleW(nil);
  WindowClass.lpszClassName := 'DovrelPascalHost';
  RegisterClassW(WindowClass);
  { A message-only window: the module's sends reach it synchronously. }
  Result := Pointer(CreateWindowExW(0, 'DovrelPascalHost', 'host', 0, 0, 0, 0, 0, HWND(-3) { HWND_MESSAGE }, 0,
    WindowClass.hInstance, nil));
end;
{$else}
function PosixSend(Context: Pointer; Message: LongWord; WParam: PtrUInt; LParam: PtrInt): PtrInt; cdecl;
begin
  Result := Answer(Message, WParam);
end;

var
  PosixWindow: TDovrelPosixWindow;

function OpenErrorChannel: TDovrelWindow;
begin
  PosixWindow.Send := @PosixSend;
  PosixWindow.Context := nil;
  Result := @PosixWindow;
end;
{$endif}

{ ---- the story ------------------------------------------------------------------ }

procedure Heading(const Title: string);
begin
  PutLine('');
  PutLine('== ' + Title);
end;

function ShortText(const Text: array of Byte): RawByteString;
begin
  SetLength(Result, Text[0]);
  if Text[0] > 0 then Move(Text[1], Result[1], Text[0]);
end;

procedure RegisterHost;
var
  Texts: array[0..4, 0..255] of Byte;
begin
  Heading('Registration (PElectro) and identity');
  Api.PElectro(nil, OpenErrorChannel, Language, @Api.Table);
  Api.Identity(@Texts[0], 255, @Texts[1], 255, @Texts[2], 255, @Texts[3], 255, @Texts[4], 255);
  { Identity texts are short strings: a length byte, no terminating zero. }
  PutLine('  ' + ShortText(Texts[4]) + ' ' + ShortText(Texts[2]) + ' (' + ShortText(Texts[0]) + ')');
  Expect(ShortText(Texts[4]) = 'Dovrel', 'module name Dovrel');
end;

procedure Catalogue;
var
  Text: array[0..TextCapacity] of WideChar;
  Rest, Item: PWideChar;
  Length_: SizeInt;
  Variants: Integer = 0;
begin
  Heading('Catalogue (GetCompo)');
  Api.GetCompo(@Text[0], TextCapacity, Language, 0);
  Rest := @Text[0];
  Item := NextItem(Rest, Length_);
  while Item <> nil do
  begin
    if Item[0] = 'P' then
      PutLine('  family     ' + Utf8Of(Item + 1, Length_ - 1))
    else
    begin
      PutLine('  variant ' + IntToStr(Variants) + '  ' + Utf8Of(Item + 1, Length_ - 1));
      Inc(Variants);
    end;
    Item := NextItem(Rest, Length_);
  end;
  Expect(Variants = 3, 'three variants in the catalogue');
end;

procedure Descriptors(Defaults: PWideChar);
var
  Text: array[0..TextCapacity] of WideChar;
  Rest, Name, Typed, UnitText: PWideChar;
  NameLength, TypedLength, UnitLength, N: SizeInt;
  Slot: Integer = 0;
  Kind: string;
begin
  Heading('Parameter descriptors of the polarized capacitor (GetValCompo)');
  Api.GetValCompo(@Text[0], TextCapacity, DOVREL_VARIANT_POLARIZED, Language);
  Rest := @Text[0];
  N := 0;
  { Three items per parameter: name; type letters and default; unit. }
  repeat
    Name := NextItem(Rest, NameLength);
    if Name = nil then Break;
    Typed := NextItem(Rest, TypedLength);
    if Typed = nil then Break;
    UnitText := NextItem(Rest, UnitLength);
    if UnitText = nil then Break;
    if Typed[0] = 'f' then Kind := 'number' else Kind := 'name  ';
    PutLine('  slot ' + IntToStr(Slot) + '  ' + PadRight(Utf8Of(Name, NameLength), 14) + ' ' + Kind +
      '  default ' + PadRight(Utf8Of(Typed + 2, TypedLength - 2), 5) + '  unit ' +
      Utf8Of(UnitText, UnitLength));
    Inc(Slot);
    Move(Typed[2], Defaults[N], (TypedLength - 2) * SizeOf(WideChar));
    Inc(N, TypedLength - 2);
    Defaults[N] := ';';
    Inc(N);
  until False;
  Defaults[N] := #0;
  PutLine('  value list of the defaults: ' + Utf8Of(Defaults));
  Expect(UnitsEqual(Defaults, '10'#$00B5';0;E24;'), 'defaults 10µ;0;E24;');
end;

procedure CheckValues(List: PWideChar);
begin
  Heading('Checking a typed value list (CtlValCompo)');
  CopyUnits('4.8'#$00B5';50;E12;', List);
  PutLine('  typed   ' + Utf8Of(List));
  Api.CtlValCompo(List, TextCapacity, DOVREL_VARIANT_POLARIZED, Language);
  PutLine('  checked ' + Utf8Of(List));
end;

procedure Place(Values: PWideChar);
var
  Rest, Item: PWideChar;
  Length_: SizeInt;
  Slot, Index: Integer;
begin
  Heading('Placing a polarized capacitor (ImagCompo, MakeCompo, DonneCompo)');
  for Index := 0 to 3 do Api.ImagCompo(Index, @Pictures[Index], 0);
  Components := HostArrayNew(1, SizeOf(TDovrelComponent));
  Components[0].CompoTag := $0C0A0001;
  Components[0].CompoVariant := DOVREL_VARIANT_POLARIZED;
  Components[0].CompoNumber := 1;
  Expect(Api.MakeCompo(0, 0, @Components, 0, 0, 0, Language) = 1, 'MakeCompo gives 1');
  Api.DonneCompo(@Pictures[4], @Components[0], 0);
  with Components[0] do
    PutLine('  ' + Utf8Of(@NamePrefix[0], DOVREL_NAME_PREFIX_UNITS) + IntToStr(CompoNumber) + ': ' +
      IntToStr(SymbolWidth) + ' x ' + IntToStr(SymbolHeight) + ' pixels, pins at (' +
      IntToStr(Pins[0].PinX) + ', ' + IntToStr(Pins[0].PinY) + ') and (' + IntToStr(Pins[1].PinX) +
      ', ' + IntToStr(Pins[1].PinY) + ')');
  for Index := 0 to 4 do Expect(Pictures[Index] <> nil, 'a picture');
  { Item k of the checked list goes into parameter slot k. }
  Rest := Values;
  Slot := 0;
  Item := NextItem(Rest, Length_);
  while (Item <> nil) and (Slot < DOVREL_PARAM_SLOTS) do
  begin
    if Length_ > DOVREL_PARAM_SLOT_UNITS then Length_ := DOVREL_PARAM_SLOT_UNITS;
    Move(Item^, Components[0].ParamTexts[Slot][0], Length_ * SizeOf(WideChar));
    Inc(Slot);
    Item := NextItem(Rest, Length_);
  end;
end;

procedure BuildElement;
var
  ElementIndex: Word = 0;
  Counter: Word = 0;
  Values: PDouble;
begin
  Heading('Solver element (InitParCompo)');
  Elements := HostArrayNew(2, SizeOf(TDovrelElement));
  { From the parameter texts: the last argument 0. }
  Expect(Api.InitParCompo(0, 0, @ElementIndex, @Components, @Elements, 0, @Counter, 0, Language,
    nil, 0) = 1, 'InitParCompo gives 1');
  PutLine('  element ' + IntToStr(Elements[0].ElemNumber) + ' of kind ' +
    IntToStr(Elements[0].ElemKind) + ': ' + G(Elements[0].ElemValues[0]) + ' F, at most ' +
    G(Elements[0].ElemValues[1]) + ' V');
  Expect((Elements[0].ElemKind = DOVREL_KIND_POLARIZED) and (Counter = 1), 'kind 1, counter 1');

  { From values the host converted itself: entry 0 the variant, entry k + 1
    parameter slot k; the array is passed by value. }
  Values := HostArrayNew(3, SizeOf(Double));
  Values[0] := DOVREL_VARIANT_POLARIZED;
  Values[1] := Elements[0].ElemValues[0];
  Values[2] := Elements[0].ElemValues[1];
  ElementIndex := 1;
  Api.InitParCompo(0, 0, @ElementIndex, @Components, @Elements, 0, @Counter, 0, Language, Values, 1);
  Expect((Elements[1].ElemKind = DOVREL_KIND_POLARIZED) and
    (Elements[1].ElemValues[0] = Elements[0].ElemValues[0]) and (Counter = 2),
    'the same element from host-supplied values');
  Expect(HostArrayReferences(Values) = 1, 'the values array''s reference count unchanged');
  HostArrayFree(Values);
end;

procedure Transient;
const
  Source = 63.5;
  Resistance = 1000.0;
var
  RC, H, Current, Checked: Double;
  Voltages, Previous, Currents, Saved, Settings: PDouble;
  Messages: array[0..MessageCapacity] of WideChar;
  Status: Word = 0;
  N: LongInt;
begin
  RC := Resistance * Elements[0].ElemValues[0];
  H := RC / 1000;
  Voltages := HostArrayNew(1, SizeOf(Double));
  Previous := HostArrayNew(1, SizeOf(Double));
  Currents := HostArrayNew(1, SizeOf(Double));
  Saved := HostArrayNew(1, SizeOf(Double));
  Settings := HostArrayNew(SettingsEntries, SizeOf(Double));
  FillChar(Messages, SizeOf(Messages), 0);
  Heading('Transient to destruction (CalCompo)');
  PutLine('  ' + G(Source) + ' V through ' + G(Resistance) + ' ohm, step ' + G(H) + ' s');
  N := 1;
  while (N <= 5000) and (Messages[0] = #0) do
  begin
    Current := 0;
    Checked := 0;
    { The solver's next voltage (backward Euler of the RC circuit). }
    Voltages[0] := (H * Source + RC * Previous[0]) / (H + RC);
    Api.CalCompo(DOVREL_MODE_TRANSIENT, @Components, @Elements, Language, 0, 0, @Currents, @Saved,
      @Current, @Voltages, 0, @Previous, 0, 0, 0, H, 0, @Messages[0], MessageCapacity, 0, @Status,
      @Settings);
    Api.CalCompo(DOVREL_MODE_CHECKING, @Components, @Elements, Language, 0, 0, @Currents, @Saved,
      @Checked, @Voltages, 0, @Previous, 0, 0, 0, H, 0, @Messages[0], MessageCapacity, 0, @Status,
      @Settings);
    Expect(Status = 3, 'status word 3 after checking');
    if N mod 250 = 0 then
      PutLine('  t ' + PadRight(G(N * H, 4), 10) + ' V ' + PadRight(G(Voltages[0], 4), 10) + ' I ' +
        G(Current, 4));
    Previous[0] := Voltages[0];
    Inc(N);
  end;
  { Destruction texts accumulate in the buffer; the host empties it. }
  PutLine('  step ' + IntToStr(N - 1) + ', ' + G(Voltages[0], 4) + ' V: ' + Utf8Of(@Messages[0]));
  Expect(Messages[0] <> #0, 'a destruction text');
  HostArrayFree(Voltages);
  HostArrayFree(Previous);
  HostArrayFree(Currents);
  HostArrayFree(Saved);
  HostArrayFree(Settings);
end;

procedure OperatingValues;
var
  OpRecord: TDovrelOpValues;
begin
  Heading('Operating values (CalOpera)');
  FillChar(OpRecord, SizeOf(OpRecord), 0);
  Api.CalOpera(0, @Elements, 0, 0, Language, 0, 0, 0, @OpRecord);
  PutLine('  capacitance ' + G(OpRecord.OpValues[1]) + ' F');
  Expect(OpRecord.OpValues[1] = Elements[0].ElemValues[0], 'the element''s capacitance');
end;

procedure ReleasePictures;
var
  Index: Integer;
begin
  Heading('Releasing the pictures (SupImage)');
  for Index := 0 to 4 do
  begin
    Api.SupImage(@Pictures[Index]);
    Expect(Pictures[Index] = nil, 'handle null after SupImage');
  end;
  PutLine('  five pictures released');
end;

{ The failure's code, from the exception class it arrived as. }
function CodeOf(E: Exception): LongWord;
begin
  if E is ERangeError then Exit(DOVREL_FAILURE_RANGE);
  if E is EIntOverflow then Exit(DOVREL_FAILURE_OVERFLOW);
  Result := 0;
end;

procedure FailureAndOn;
var
  Code: LongWord = 0;
  StepResult: Double = 0;
  Text: array[0..TextCapacity] of WideChar;
begin
  Heading('A range failure, caught, and a normal call after it');
  try
    { A step of an element that does not exist. }
    Api.CalCompo(DOVREL_MODE_TRANSIENT, @Components, @Elements, Language, 0, 2, nil, nil,
      @StepResult, nil, 0, nil, 0, 0, 0, 1e-3, 0, nil, 0, 0, nil, nil);
    Expect(False, 'the call fails');
  except
    on E: Exception do Code := CodeOf(E);
  end;
  PutLine('  CalCompo for element 2 of 2: failure ' + IntToHex(Code, 8));
  Expect(Code = DOVREL_FAILURE_RANGE, 'a range failure');
  Api.GetCompo(@Text[0], TextCapacity, Language, 0);
  PutLine('  then GetCompo: ' + Utf8Of(@Text[0]));
  Expect(Text[0] = 'P', 'GetCompo after the failure');
end;

{ ---- --failures: each failure in except, the lock free after it ----------- }

function CatalogueThread(Parameter: Pointer): PtrInt;
var
  Text: array[0..63] of WideChar;
begin
  Api.GetCompo(@Text[0], 63, 9, 0);
  Result := 0;
end;

function SecondThreadGetsThrough: Boolean;
var
  Thread: TThreadID;
begin
  Thread := BeginThread(@CatalogueThread, nil);
  Result := WaitForThreadTerminate(Thread, 5000) = 0;
end;

type
  TFailingCall = procedure;

procedure CatalogueWithoutRoom;
var
  Text: array[0..3] of WideChar;
begin
  Api.GetCompo(@Text[0], 0, 9, 0);
end;

procedure PicturePastTheLast;
var
  Picture: TDovrelBitmap = nil;
begin
  Api.ImagCompo(2147483647, @Picture, 0);
end;

procedure StepWithoutElements;
var
  None: PDouble = nil;
  NoElements: PDovrelElement = nil;
  StepResult: Double = 0;
  Status: Word = 0;
  Messages: array[0..7] of WideChar;
begin
  Api.CalCompo(2, nil, @NoElements, 9, 0, 0, @None, @None, @StepResult, @None, 0, @None, 0, 0, 0,
    1e-3, 0, @Messages[0], 7, 0, @Status, @None);
end;

{$ifdef MSWINDOWS}
{ A step of length 0 under the VCL settings: CalCompo's arithmetic follows
  the caller's, so the division by zero traps (a design of the module). }
procedure StepOfLengthZero;
var
  StepComponents: PDovrelComponent;
  StepElements: PDovrelElement;
  Voltages, Previous, Currents, Saved, Settings: PDouble;
  StepResult: Double = 0;
  Status: Word = 0;
  Messages: array[0..7] of WideChar;
begin
  StepComponents := HostArrayNew(1, SizeOf(TDovrelComponent));
  StepElements := HostArrayNew(1, SizeOf(TDovrelElement));
  Voltages := HostArrayNew(1, SizeOf(Double));
  Previous := HostArrayNew(1, SizeOf(Double));
  Currents := HostArrayNew(1, SizeOf(Double));
  Saved := HostArrayNew(1, SizeOf(Double));
  Settings := HostArrayNew(SettingsEntries, SizeOf(Double));
  StepElements[0].ElemKind := DOVREL_KIND_POLARIZED;
  StepElements[0].ElemValues[0] := 1e-6;
  Voltages[0] := 5;
  try
    Api.CalCompo(DOVREL_MODE_TRANSIENT, @StepComponents, @StepElements, 9, 0, 0, @Currents,
      @Saved, @StepResult, @Voltages, 0, @Previous, 0, 0, 0, 0.0, 0, @Messages[0], 7, 0, @Status,
      @Settings);
  finally
    HostArrayFree(StepComponents);
    HostArrayFree(StepElements);
    HostArrayFree(Voltages);
    HostArrayFree(Previous);
    HostArrayFree(Currents);
    HostArrayFree(Saved);
    HostArrayFree(Settings);
  end;
end;
{$endif}

procedure Failures;
type
  TCase = record
    Name: string;
    Call: TFailingCall;
    Code: LongWord;
  end;
const
  Rounds = 5;
var
  Cases: array[0..2] of TCase;
  I, Round: Integer;
  Code: LongWord;
begin
  Cases[0].Name := 'GetCompo with a capacity of 0';
  Cases[0].Call := @CatalogueWithoutRoom;
  Cases[0].Code := DOVREL_FAILURE_RANGE;
  Cases[1].Name := 'ImagCompo(2147483647)';
  Cases[1].Call := @PicturePastTheLast;
  Cases[1].Code := DOVREL_FAILURE_OVERFLOW;
  Cases[2].Name := 'CalCompo on an empty element table';
  Cases[2].Call := @StepWithoutElements;
  Cases[2].Code := DOVREL_FAILURE_RANGE;
  for Round := 1 to Rounds do
    for I := Low(Cases) to High(Cases) do
    begin
      Code := 0;
      try
        Cases[I].Call();
      except
        on E: Exception do Code := CodeOf(E);
      end;
      Expect(Code = Cases[I].Code, Cases[I].Name + ': the failure in except');
      Expect((GetMXCSR and $FFC0) = $1900, Cases[I].Name + ': the host''s SSE settings');
      Expect(SecondThreadGetsThrough, Cases[I].Name + ': a second thread gets the lock at once');
    end;
{$ifdef MSWINDOWS}
  try
    StepOfLengthZero;
    Expect(False, 'CalCompo with a step of 0 traps');
  except
    on E: EZeroDivide do ;
    on E: Exception do Expect(False, 'CalCompo with a step of 0: ' + E.ClassName);
  end;
  Expect(SecondThreadGetsThrough, 'after EZeroDivide: a second thread gets the lock at once');
{$endif}
  if Unexpected = 0 then
    PutLine(IntToStr(Rounds * Length(Cases)) + ' failures caught in except, the lock free after each');
end;

{ ---- main ------------------------------------------------------------------ }

var
  Values: array[0..TextCapacity] of WideChar;
  Path: string = '';
  FailuresOnly: Boolean = False;
  First: Integer = 1;
begin
  DefaultSystemCodePage := CP_UTF8;
  SetTextCodePage(Output, CP_UTF8);
  Dot := DefaultFormatSettings;
  Dot.DecimalSeparator := '.';
  { A VCL host's floating-point settings. }
  SetMXCSR($1900);
  Set8087CW($1332);
  if ParamStr(1) = '--failures' then
  begin
    FailuresOnly := True;
    First := 2;
  end;
  if ParamCount >= First then Path := ParamStr(First);
  if ParamCount > First then Language := StrToInt(ParamStr(First + 1));
  try
    DovrelLoad(Path, Api);
  except
    on E: EDovrelLoad do
    begin
      WriteLn(StdErr, 'cannot load the module: ', E.Message);
      Halt(2);
    end;
  end;
  if FailuresOnly then
  begin
    Failures;
    DovrelUnload(Api);
    if Unexpected <> 0 then Halt(1);
    Exit;
  end;
  RegisterHost;
  Catalogue;
  Descriptors(@Values[0]);
  CheckValues(@Values[0]);
  Place(@Values[0]);
  BuildElement;
  Transient;
  OperatingValues;
  ReleasePictures;
  FailureAndOn;
  Expect(ErrorReports = 0, 'no error report');

  HostArrayFree(Elements);
  HostArrayFree(Components);
  DovrelUnload(Api);
  PutLine('');
  if Unexpected = 0 then PutLine('story complete') else PutLine('story FAILED');
  if Unexpected <> 0 then Halt(1);
end.

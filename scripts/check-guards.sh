#!/usr/bin/env bash
# Checks of the repository that no compiler or test catches. Exits non-zero
# and names the offending files when one fails.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0

# Holds hits ("file|text", one a line) against a list of allowances named by
# the first argument: an entry "file" allows every hit of that file, an entry
# "file|part" the hits of that file whose text holds the part. The hits no
# entry allows are told under the fourth argument (each text after the third
# argument's prefix), the entries that allow no hit any more under the fifth,
# so that a list never keeps a stale allowance.
check_allowed() {
  local -n allowances=$1
  local hits=$2 prefix=$3 bad_title=$4 stale_title=$5
  local bad="" hit file text a i ok
  local -a used=()
  while IFS= read -r hit; do
    [ -z "$hit" ] && continue
    file=${hit%%|*}
    text=${hit#*|}
    ok=0
    for i in "${!allowances[@]}"; do
      a=${allowances[$i]}
      [ "${a%%|*}" = "$file" ] || continue
      if [[ "$a" != *"|"* ]] || [[ "$text" == *"${a#*|}"* ]]; then ok=1; used[$i]=1; fi
    done
    [ $ok = 0 ] && bad="$bad"$'\n'"  $file: $prefix$text"
  done <<< "$hits"
  if [ -n "$bad" ]; then
    echo "$bad_title$bad" >&2
    status=1
  fi
  for i in "${!allowances[@]}"; do
    if [ -z "${used[$i]:-}" ]; then
      echo "$stale_title ${allowances[$i]}" >&2
      status=1
    fi
  done
}

# The touches of an id list kept as a text blob with a copy in its row
# (data/ListColumns.h) in the statement texts of the given files: every
# expression on the blob, an ORDER BY, GROUP BY or SELECT DISTINCT over it
# makes the engine open it (and often make a temporary blob of the result)
# for every row, or sort and group it by its reference instead of its text.
# A statement reads, matches, groups and sorts such a list through the data
# layer's list code (listColumns, listHolds, listEquals, onList, groupList,
# listGroupKey ... of data/ListColumns.h, ListKey.h, ListMatch.h), which
# works on the copy and opens the blob only where the copy is NULL.
# The lines of the files (one a line in $1) that match the extended pattern
# $2, each as "file|text" for check_allowed.
grep_hits() {
  printf '%s\n' "$1" | grep -v '^$' | xargs -d '\n' grep -nE "$2" 2>/dev/null |
    sed -E 's/^([^:]+):[0-9]+:[[:space:]]*/\1|/' || true
}

list_touches() {
  perl -e '
  # Each run of adjacent string literals of a file is one text (comments
  # taken out first); a text touches a list when it names one of the lists
  # kept with a copy (LUOGHI_IDS, PODERI_IDS, APPEZZAMENTI_IDS, with or
  # without alias, not its copy) inside a function call (GETINTEGERLIST
  # aside, which expands the list whole), after POSITION\x27s IN, beside an
  # operator, in an ORDER BY or GROUP BY list or in the columns of a SELECT
  # DISTINCT; a name given as an alias ("AS LUOGHI_IDS") is no touch. A
  # column handed by name to a condition of the statement helpers (eq,
  # listContains ...) is one too. Prints "file|line: why: text".
  my $L = qr/(?<![\w\$])(?:[A-Za-z%]\w*\.)?(?:LUOGHI|PODERI|APPEZZAMENTI)_IDS(?![\w\$])/i;
  for my $file (@ARGV) {
    open(my $fh, "<", $file) or next;
    local $/; my $src = <$fh>; close $fh;
    # Comments out, keeping the lines; strings kept whole.
    my $code = "";
    while ($src =~ /\G(?:("(?:[^"\\\n]|\\.)*")|(\/\/[^\n]*)|(\/\*.*?\*\/)|(.))/gcs) {
      if (defined $1) { $code .= $1; }
      elsif (defined $2) { $code .= " " x length($2); }
      elsif (defined $3) { (my $c = $3) =~ s/[^\n]/ /g; $code .= $c; }
      else { $code .= $4; }
    }
    my @texts;
    while ($code =~ /((?:"(?:[^"\\\n]|\\.)*"\s*)+)/g) {
      my ($run, $at) = ($1, $-[1]);
      my $line = 1 + (substr($code, 0, $at) =~ tr/\n//);
      my $text = "";
      $text .= $1 while $run =~ /"((?:[^"\\\n]|\\.)*)"/g;
      push @texts, [$line, $text];
    }
    for my $t (@texts) {
      my ($line, $text) = @$t;
      next unless $text =~ $L;
      (my $s = $text) =~ s/\bAS\s+$L//gi;
      my @why;
      while ($s =~ /\b(\w+)\s*\(\s*(?:DISTINCT\s+)?$L/gi) { push @why, "$1(" unless uc($1) eq "GETINTEGERLIST"; }
      push @why, "IN" if $s =~ /\bIN\s+$L/i;
      push @why, "operatore" if $s =~ /(?:\|\||[=<>]|\b(?:LIKE|CONTAINING|STARTING|SIMILAR\s+TO|BETWEEN)\b)\s*$L/i
                              || $s =~ /$L\s*(?:\|\||[=<>!]|\b(?:LIKE|CONTAINING|STARTING|SIMILAR|BETWEEN|NOT\s+LIKE)\b|\bIN\s*\()/i;
      while ($s =~ /\b(ORDER|GROUP)\s+BY\b((?:(?!\b(?:HAVING|ROWS|UNION|FROM|WHERE|SELECT|PLAN|FOR|FETCH)\b)[^)])*)/gi) {
        my ($kind, $by) = (uc $1, $2);
        push @why, "$kind BY" if $by =~ $L;
      }
      while ($s =~ /\bSELECT\s+DISTINCT\b((?:(?!\bFROM\b).)*)/gis) { push @why, "DISTINCT" if $1 =~ $L; }
      next unless @why;
      my %seen; @why = grep { !$seen{$_}++ } @why;
      (my $shown = $text) =~ s/\s+/ /g;
      $shown = substr($shown, 0, 160);
      print "$file|$line: " . join(", ", @why) . ": $shown\n";
    }
    # A list named alone to a condition helper, which would compare or test
    # its blob.
    while ($code =~ /\.(eq|ne|lt|le|gt|ge|in|notIn|inIds|startsWith|listContains|listEquals|eqColumn)\(\s*(?:QStringLiteral|QLatin1String|S|s)\(\s*"($L)"/g) {
      my $line = 1 + (substr($code, 0, $-[0]) =~ tr/\n//);
      print "$file|$line: $1($2)\n";
    }
  }
' "$@" 2>/dev/null
}
# scripts/check-guards.sh --list-touches FILE...: that check alone, on the
# files given (its own test plants lines in a file of its own).
if [ "${1:-}" = "--list-touches" ]; then
  shift
  found=$(list_touches "$@")
  [ -z "$found" ] && exit 0
  printf '%s\n' "$found"
  exit 1
fi

# The repository stands alone: no file reads data from a folder beside it.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files -co --exclude-standard)
else
  files=$(find . -path ./build -prune -o -path ./.git -prune -o -type f -print)
fi
hits=$(printf '%s\n' "$files" | grep -v '^$' | xargs -d '\n' grep -lIE '\.\./shared' 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Questi file leggono dati da una cartella fuori dal repository:" >&2
  printf '  %s\n' $hits >&2
  status=1
fi

# The layers stay one-way: base and the data layer use no widgets (their
# messages go through the prompter, whose message boxes live in the toolkit).
hits=$(grep -rlE '#include <(QtWidgets/|QApplication|QWidget|QMessageBox|QDialog|QInputDialog|QLabel)' src/base src/data 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Questi file degli strati base e dati usano i widget:" >&2
  printf '  %s\n' $hits >&2
  status=1
fi

# Statement text outside the data layer and the statement helpers. Allowed
# to build statement text from names: the data layer, the schema steps, the
# named-query catalogues, the estate writer and the statement helpers. The
# query files of the areas (src/<area>/**/*Queries.cpp) build statements too and
# are held to the same rule as the rest of the area's code.
sql_allowed='^src/(data/|schema/|queries/|estate/EstateWriter\.cpp$|toolkit/(sql/SqlHelpers|sql/ListHelpers|editors/EditorLogic)\.cpp$)'
src_files=$(printf '%s\n' "$files" | grep -E '^src/.*\.(cpp|h)$' || true)

# forbid_in_src ALLOWED PATTERN MESSAGE: the sources (but those whose path
# matches ALLOWED, an extended regex; empty for none) must not hold PATTERN
# (an extended regex, case-insensitive when FORBID_CASE=i); the lines that do
# are listed under MESSAGE and the check fails.
forbid_in_src() {
  local allowed=$1 pattern=$2 message=$3 found
  found=$(printf '%s\n' "$src_files" | grep -vE "${allowed:-^$}" | grep -v '^$' |
    xargs -d '\n' grep -n${FORBID_CASE:-}E "$pattern" 2>/dev/null || true)
  if [ -n "$found" ]; then
    echo "$message" >&2
    printf '  %s\n' "$found" >&2
    status=1
  fi
}
# require_in_file FILE PATTERN MESSAGE: FILE must hold a line that matches
# PATTERN (an extended regex); where none does, MESSAGE is told and the check
# fails.
require_in_file() {
  if ! grep -qE "$2" "$1"; then
    echo "$3" >&2
    status=1
  fi
}
checked=$(printf '%s\n' "$src_files" | grep -vE "$sql_allowed" | grep -v '^$' || true)

# 1. A value turned into text and pasted into a statement (it must be bound),
#    and a quoted placeholder '%1' filled from a variable.
hits=$(printf '%s\n' "$checked" | xargs -d '\n' perl -0777 -ne '
  my $kw = qr/\b(?:SELECT|UPDATE|DELETE|INSERT|WHERE|FROM|JOIN|select|update|delete|insert|where|from)\b/;
  my $lit = qr/(?:QStringLiteral|QLatin1String)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)/;
  my $value = qr/QString::number\(|\.toString\(|\.text\(|currentText\(|\bftos\w*\(|\bdtos\w*\(|\.trimmed\(|\.toUpper\(/;
  while (/$lit\s*((?:\.arg\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\)\s*)+|\+\s*[^;]{0,80})/g) {
    my ($text, $rest) = ($1, $2);
    next unless $text =~ $kw;
    if ($rest =~ /^\+/) { $rest =~ s/QStringLiteral\(.*//s; }
    if ($rest =~ $value || ($text =~ /\x27%\d\x27/ && $rest =~ /\.arg\(/)) {
      print "$ARGV\n"; last;
    }
  }' 2>/dev/null | sort -u || true)
if [ -n "$hits" ]; then
  echo "Questi file incollano valori nel testo SQL (vanno passati come parametri):" >&2
  printf '  %s\n' $hits >&2
  status=1
fi

# 2. Areas never start, commit or roll back a transaction: the unit of work
#    of the toolkit does.
shared_layers='^src/(app|base|core|data|estate|install|queries|reports|schema|setup|toolkit)/'
area_files=$(printf '%s\n' "$src_files" | grep -vE "$shared_layers" | grep -v '^$' || true)
hits=$(printf '%s\n' "$area_files" | xargs -d '\n' grep -lE \
  'Custom(Commit|CommitTransaction|RollBackTransaction)\(|startTransaction\(|\.transaction\(\)|db::inTransaction\(|\.(commit|rollback)\((DbRole|\))' \
  2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Questi file di un'area avviano o chiudono una transazione fuori dall'unita' di lavoro:" >&2
  printf '  %s\n' $hits >&2
  status=1
fi

# 3. No free SQL fragment in a condition: Where has typed parts only.
hits=$(printf '%s\n' "$src_files" | xargs -d '\n' grep -lE '\bWhere\b.*\.raw\(\s*[^) ]|::raw\(' 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Questi file scrivono una condizione SQL libera (Where::raw):" >&2
  printf '  %s\n' $hits >&2
  status=1
fi

# 4. A stored field is held by the toolkit's guard (toolkit/editors/TextLimits.h),
#    never by Qt's own length limit, which cuts a paste silently: no
#    setMaxLength in area code.
# 5. No writer cuts a text it stores with left(n)/truncate(n): a text too long
#    for its column is refused naming the field (overlongForColumn). Checked
#    where a cut value is handed to a column (a bind map's entry, insert,
#    setValue, setField), directly, as a part cut to make room for what is
#    added after it, or as the answer of a function that returns a cut text. The columns below may keep a cut text, each for its
#    reason (file:COLUMN, the column the line names first).
cut_allowed=(
  # Not a text a user typed or will read back whole.
  "src/land/crops/Coltura.cpp:CODICE_NAZIONALE" # the register's code is 8 characters by definition
  "src/land/cropplan/PianoColturale.cpp:COD_NAZIONALE_COMUNE" # the same
  "src/land/cropplan/PianoColturale.cpp:SIGLA_PROV"           # a province is two letters
  # Rows a print or a list draws, made in memory and never stored (a scratch
  # table's rows are held whole or refused, as every stored text).
  "src/harvest/regulations/YieldCheck.cpp:NOME_VARIETA"
  "src/notebook/prints/NotebookPrint.cpp:TITOLO"
  "src/monitoring/reports/SegnalazioniLogic.cpp:NOME_APZ"
  "src/workforce/hours/HoursRegister.cpp:NOME_APZ"
  "src/workforce/hours/HoursRegister.cpp:NOME_ATR"   # the same rows (equipmentNamesOf), never written back
  # Names the program composes from other records (a short name, a list of places).
  "src/accounting/einvoice/EInvoiceImport.cpp:NOME_BREVE"   # a supplier's short name: the first letters of its name
  "src/accounting/parties/CustomerImport.cpp:NOME_BREVE"    # the same, from the imported sheet
  "src/land/editors/AppezzamentoLogic.cpp:NOME_BREVE"
  "src/land/cropplan/PianoColturale.cpp:NOME_COMUNE"
  "src/land/cropplan/PianoColturale.cpp:NOME"
  "src/land/cropplan/PianoColturaleTerreni.cpp:NOME_BREVE"
  "src/land/cropplan/PianoColturaleTerreni.cpp:NOME"
)
# TEMPORARY: files being reworked at this time by their own change, which
# takes these cuts and limits away. To be emptied when that work is in.
pending_other_work=()
pending_re=$(printf '%s|' "${pending_other_work[@]}")
pending_re="^(${pending_re%|})$"
guarded=$(printf '%s\n' "$area_files" | grep -vE "$pending_re" | grep -v '^$' || true)
hits=$(printf '%s\n' "$guarded" | xargs -d '\n' grep -nE 'setMaxLength\(' 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Questi campi sono tenuti dal limite di Qt, che taglia un incollato (usare bindTextToColumn/limitText):" >&2
  printf '  %s\n' "$hits" >&2
  status=1
fi
# A composed text is kept whole or refused naming the field (overlongText,
# firstOverlong); the toolkit's fitComposed, which shortens its typed part,
# is not for a text an area stores.
hits=$(printf '%s\n' "$guarded" | xargs -d '\n' grep -nE '\bfitComposed\(' 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Questi testi composti vengono accorciati invece di essere tenuti interi o rifiutati (overlongText):" >&2
  printf '  %s\n' "$hits" >&2
  status=1
fi
# No writer shortens a text it stores and tells the user afterwards (the
# notice of shortened texts, ShortenedTexts, is gone): a copied or imported
# text is kept whole or refused naming the record and the field.
forbid_in_src '' '\bShortenedTexts\b' \
  "Questi scrittori accorciano un testo (ShortenedTexts) invece di tenerlo intero o rifiutarlo nominando il campo:"
# 4b. A figure field takes the toolkit's one figure rule (holdFigure,
#    bindFigureToColumn, a figure row of the binding: a typed point is the
#    decimal comma, a text that is no figure is refused naming the field),
#    never a QDoubleValidator of its own, which takes other points and drops
#    a paste without a word.
#    A QIntValidator likewise: it holds a typed value out of its range
#    without a word (a port, a count); the range is checked naming the field.
#    The core's windows (settings, login) are held by it too.
figure_windows=$({ printf '%s\n' "$guarded"; printf '%s\n' "$src_files" | grep -E '^src/core/'; } | grep -v '^$' || true)
hits=$(printf '%s\n' "$figure_windows" | xargs -d '\n' grep -nE 'Q(Double|Int)Validator' 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Questi campi numerici hanno un validatore proprio invece della regola delle cifre (holdFigure/bindFigureToColumn):" >&2
  printf '  %s\n' "$hits" >&2
  status=1
fi
# 4c. No window keeps a key filter or a validator of its own on a field: a
#    figure, a whole number, a year, a time and a text that keeps quotes out
#    are held by the toolkit's rules (holdFigure, bindFigureToColumn, a figure
#    row of the binding, holdClockTime, refuseMarkup), which refuse at once,
#    naming the field, whatever comes by keys, a paste or a drop; a filter
#    of keys or a validator of the window drops a key or a paste without a
#    word, and so does a reader that sifts a typed text through the
#    characters' check (VerificaCaratteri) instead of refuseMarkup.
own_keys=$(printf '%s\n' "$src_files" | grep -v '^src/toolkit/' | grep -v '^$' |
  xargs -d '\n' grep -nE 'setValidator\(|Q[A-Za-z]*Validator\b|installKeyFilter\(|NumberKeys|CheckFloatFormat\(|class KeyFilter\b|VerificaCaratteri\(' 2>/dev/null || true)
if [ -n "$own_keys" ]; then
  echo "Questi campi hanno un filtro dei tasti o un validatore proprio invece delle regole del toolkit (holdFigure, bindFigureToColumn, holdClockTime, refuseMarkup):" >&2
  printf '  %s\n' "$own_keys" >&2
  status=1
fi

# 4d. A refusal while the user types (a key, a paste, a drop the field's
#    guard refuses) is told at the field (tellAtField, toolkit/editors/
#    FieldNote.h), which keeps its focus: never by a message box, which takes
#    the focus mid-typing, so that the window's leave handlers and a grid's
#    commit of its cell editor run on what was half typed. Checked in every
#    file that holds a field's rule or guard (a LineRule, a validator); the
#    allowances are refusals told once a question's box is closed or the
#    field is left, not while typing.
typed_guards=$(printf '%s\n' "$src_files" | grep -v '^$' |
  xargs -d '\n' grep -lE 'public (LineRule|QValidator)\b|validate\(QString&' 2>/dev/null || true)
typed_told=$(grep_hits "$typed_guards" '(\.|->)message\(|showMessage\(|QMessageBox::')
typed_allowed=(
  "src/toolkit/editors/FigureLimits.cpp|Prompter::instance().message(t.refusal"   # leaveFigureTold: a field left
  "src/toolkit/editors/FigureLimits.cpp|p.message(t.refusal"                      # a figure prompt's answer
  "src/toolkit/editors/TextLimits.cpp|p.message(no + "                            # a text prompt's answer
)
check_allowed typed_allowed "$typed_told" "" \
  "Questi rifiuti durante la digitazione aprono un messaggio che prende il fuoco dal campo (dirli al campo: tellAtField):" \
  "Voce superata nell'elenco dei rifiuti detti con un messaggio:"

cuts=$(printf '%s\n' "$guarded" | xargs -d '\n' perl -ne '
  my $col = qr/(?:QStringLiteral|QLatin1String|f|L)\("[A-Z_0-9]+"\)/;
  my $cut = qr/\.(?:left\(\d+\)|truncate\(\d+\))/;
  # A part cut to make room for what follows it (note.left(n - mark.size()) + mark).
  my $part = qr/\.(?:left|truncate)\((?:[^()]|\([^()]*\))*\)\s*\+/;
  my $hit = /\{\s*$col\s*,\s*[^,{}]*$cut\)*\s*\}/ || /\b(?:insert|setValue|setField)\(\s*$col\s*,[^;]*$cut\)*\s*;/ ||
            /\[\s*$col\s*\]\s*=[^;]*$cut\)*\s*;/ ||
            /\{\s*$col\s*,\s*[^{}]*$part/ || /\b(?:insert|setValue|setField)\(\s*$col\s*,[^;]*$part/ ||
            /\[\s*$col\s*\]\s*=[^;]*$part/;
  if ($hit) { /\("([A-Z_0-9]+)"\)/; print "$ARGV:$1:$.\n"; }
} continue { close ARGV if eof; ' 2>/dev/null || true)
# A function that returns a cut text (return x.left(n);) and a writer that
# hands its answer to a column are the same cut: the functions are found
# first (file:name), then every column bound to a call of one, in its own
# file or in a file that has no function of that name itself.
cut_fns=$(printf '%s\n' "$guarded" | xargs -d '\n' perl -ne '
  $fn = $1 if !/^[\s}#\/]/ && /^[\w:<>,&*\s]*?\b(\w+)\s*\(/;
  print "$ARGV:$fn\n" if defined $fn && /\breturn\b[^;]*\.(?:left|truncate)\((?:[^()]|\([^()]*\))*\)(?!\s*\.\w)[^;]*;/;
} continue { undef $fn if eof; close ARGV if eof; ' 2>/dev/null | sort -u || true)
if [ -n "$cut_fns" ]; then
  cuts="$cuts $(printf '%s\n' "$guarded" | CUT_FNS="$cut_fns" xargs -d '\n' perl -e '
    my %cutIn;
    for (split /\n/, $ENV{CUT_FNS}) { my ($f, $n) = /^(.*):(\w+)$/ or next; $cutIn{$n}{$f} = 1; }
    my $col = qr/(?:QStringLiteral|QLatin1String|f|L)\("([A-Z_0-9]+)"\)/;
    for my $file (@ARGV) {
      open(my $h, "<", $file) or next;
      my @lines = <$h>;
      close $h;
      my %defined;
      for (@lines) { $defined{$1} = 1 if !/^[\s}#\/]/ && /^[\w:<>,&*\s]*?\b(\w+)\s*\(/; }
      my @names = grep { $cutIn{$_}{$file} || !$defined{$_} } keys %cutIn;
      next unless @names;
      my $call = "\\b(?:" . join("|", @names) . ")\\(";
      for my $i (0 .. $#lines) {
        local $_ = $lines[$i];
        if (/\{\s*$col\s*,\s*[^{}]*$call/ || /\b(?:insert|setValue|setField)\(\s*$col\s*,[^;]*$call/ ||
            /\[\s*$col\s*\]\s*=[^;]*$call/) { print "$file:$1:" . ($i + 1) . "\n"; }
      }
    }' 2>/dev/null || true)"
fi
bad=""
for c in $cuts; do
  key=${c%:*}
  allowed=0
  for a in "${cut_allowed[@]}"; do [ "$key" = "$a" ] && allowed=1; done
  [ $allowed = 0 ] && bad="$bad $c"
done
if [ -n "$bad" ]; then
  echo "Questi scrittori tagliano un testo con left(n) invece di rifiutarlo nominando il campo:" >&2
  printf '  %s\n' $bad >&2
  status=1
fi

# 6. A document line's price and amount are written only through the one
#    routine that makes a line's money (LineMoney::columns in src/base), so
#    that every writer stores the agreed price (PREZZO_PIENO) with them: no
#    other source pairs PREZZO_ART, PREZZO_PIENO or IMPORTO_ART with a value.
#    The stock ledger's rows (accounting/stock/Movements.cpp) are built in
#    memory and never written.
hits=$(printf '%s\n' "$src_files" | grep -vE '^src/(base/LineMoney\.cpp|schema/|accounting/stock/Movements\.cpp)' | \
  xargs -d '\n' grep -lP '\{\s*(?:QStringLiteral|QLatin1String|L|S)?\(?"(?:PREZZO_ART|PREZZO_PIENO|IMPORTO_ART)"\)?\s*,\s*+(?!QStringLiteral\("(?:DECIMAL|[A-Z_]+"))' \
  2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Questi file scrivono il prezzo o l'importo di una riga di documento fuori da LineMoney::columns:" >&2
  printf '  %s\n' $hits >&2
  status=1
fi

# 7. A blink goes through the toolkit (blinkInPlace or the alert indicator),
#    which keeps the blinking widget's room: a widget toggled by hand with
#    setVisible(!w->isVisible()) in a timer moves what stands beside it.
hits=$(printf '%s\n' "$src_files" | xargs -d '\n' perl -0777 -ne '
  while (/timeout\s*,[^;]{0,200}?setVisible\(\s*!\s*([\w>.\-]+)->isVisible\(\)\s*\)/g) { print "$ARGV\n"; last; }
' 2>/dev/null | sort -u || true)
if [ -n "$hits" ]; then
  echo "Questi file fanno lampeggiare un controllo a mano (usare blinkInPlace, che ne tiene il posto):" >&2
  printf '  %s\n' $hits >&2
  status=1
fi

# 8. A question of the prompter whose answer is stored goes through the
#    toolkit's guard: askTextForColumn (a text, held to its column) or
#    askFigureForColumn (a figure, at its column's decimals), which refuse
#    by name what the column cannot keep; every question for a number (a
#    quantity, a count, a document number, a year, months) is the figure
#    prompt. A plain askText outside the toolkit is named below one by one
#    (file|a piece of the call), with the reason its answer needs no
#    column's guard; a new one fails, and so does an entry that no longer
#    names a call.
prompt_allowed=(
  # Never stored: a password or an id to open, compared and never written.
  "src/core/MainMenu.cpp|Inserire ID Utente"                 # the operator's id, compared to open the tiles
  "src/core/MainMenu.cpp|Password di Accesso"                # compared with the stored hash to open the tile
  "src/core/Startup.cpp|Password Supervisore"                # compared with the supervisor's hash
  # Never stored: a period or a step that chooses rows or is printed.
  "src/accounting/loans/Loans.cpp|Da quale DATA"             # the first due date moved: chooses the rows
  "src/contractors/pricelists/PriceListPrint.cpp|validitaPrompt()" # the end of validity printed on the list
  "src/registries/operators/OperatoriLogic.cpp|fromPrompt()" # the period whose works take the new rate
  "src/registries/operators/OperatoriLogic.cpp|toPrompt()"   # the same period's end
  "src/products/registry/Rewrite.cpp|title, label"           # the period of the treatments rewritten
  "src/products/documents/DocumentiCS.cpp|Modifica PREZZI ai DDT di CARICO" # the period of the notes repriced
  "src/notebook/prints/NotebookPrint.cpp|DATA INIZIO RACCOLTO" # the harvest period of a print
  "src/notebook/prints/NotebookPrint.cpp|DATA FINE RACCOLTO"   # the same
  "src/notebook/planned/PlannedPrints.cpp|DATA PREVISTA TRATTAMENTO" # the date printed on the field sign
  # A date: read by its own rule and refused with its own message; a date
  # column keeps every date that rule accepts.
  "src/notebook/register/RegisterMaintenance.cpp|title, prompt" # a period, or a treatment's new date
  "src/monitoring/traps/TrapsLogic.cpp|title, label"         # the day of a capture
  "src/monitoring/reports/SegnalazioniLogic.cpp|DATA CHIUSURA SEGNALAZIONE"
  "src/land/browser/PlotClone.cpp|DATA ATTIVAZIONE APPEZZAMENTO"
  "src/registries/equipment/AttrezzaturaLogic.cpp|In che DATA"
  "src/accounting/register/DocumentChange.cpp|Cambio DATA"
  # A time of the hours registers, read by the hours' own rule (h.mm, h:mm).
  "src/workforce/console/HoursRegisterTab.cpp|Modifica ORE"
  "src/workforce/hours/TfrmOreOperatoreList.cpp|Modifica ORE"
)
prompt_calls=$(printf '%s\n' "$src_files" | grep -vE '^src/(toolkit|base)/' | grep -v '^$' | xargs -d '\n' perl -0777 -ne '
  while (/(?<![\w])askText\(([^;]*)/g) { my $c = $1; $c =~ s/\s+/ /g; print "$ARGV|$c\n"; }' 2>/dev/null || true)
check_allowed prompt_allowed "$prompt_calls" "askText(" \
  "Queste domande chiedono un valore con askText invece di askTextForColumn/askFigureForColumn:" \
  "Questa voce delle domande ammesse non nomina piu' una chiamata:"

# 8b. One reading of a figure: a window, logic or dialog reads the figure a
#     field, a cell or a prompt holds only through the toolkit (figureOf,
#     leaveFigure, figureFieldText, askFigureForColumn), which keeps the
#     thousands points the program showed as thousands ("1.250" left of
#     "1.250,00" is 1250). Outside the toolkit it fails on:
#  1. a reading (takeFigure, unstorableFigure, stoDecimal, stof,
#     Decimal::fromString, parseText, a logic's ...Figure... setter) handed a
#     widget's text() or a prompt's textValue();
#  2. a widget's text() turned into a number by itself (toInt, toDouble...);
#  3. a point made a comma and then read (replace('.', ',') and a reading);
#  4. the text() of a field the file holds as a figure (holdFigure,
#     bindFigureToColumn, a figure row of its binding; a loop over such
#     fields, a copy or a capture of one) handed on as text() gives it,
#     other than compared or tested for emptiness.
#  The texts named below (file|piece) are no figure a user types, each for
#  its reason.
figure_read_allowed=(
  # Ids the program puts into read-only fields or grid cells.
  "src/land/editors/AziendaEditor.cpp|->text().trimmed().toLongLong("      # the app user's id, shown read-only
  "src/registries/operators/Operatori.cpp|->text().trimmed().toLongLong("  # the same
  "src/monitoring/board/CVisivoValutazione.cpp|->text().toLongLong("      # the camera's id, read-only
  "src/monitoring/board/CVisivoValutazione.cpp|->text().toInt("           # the view shown, read-only
  "src/products/editors/FitoColtura.cpp|->text().toLongLong("             # the registration number of a list row
)
figure_src=$(printf '%s\n' "$src_files" | grep -vE '^src/(toolkit|base|data)/' | grep -v '^$' || true)
figure_hits=$(printf '%s\n' "$figure_src" | xargs -d '\n' perl -e '
  for my $file (@ARGV) {
    open(my $h, "<", $file) or next;
    local $/; my $txt = <$h>; close $h;
    my %seen;
    my $hit = sub { my ($at, $what) = @_; my $line = (substr($txt, 0, $at) =~ tr/\n//) + 1;
                    print "$file|$what (riga $line)\n" unless $seen{"$line$what"}++; };
    my $readers = qr/\b(?:takeFigure|unstorableFigure|stoDecimal|stof|toDecimal|parseText|Decimal::fromString|\w*[Ff]igure\w*)\s*\(/;
    while ($txt =~ /$readers((?:[^;(){}]|\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\))*?(?:->text\(\)|\.textValue\(\)))/g) {
      my $at = $-[0]; my $m = substr($&, 0, 70); $m =~ s/\s+/ /g; $hit->($at, $m);
    }
    while ($txt =~ /->text\(\)\s*(?:\.trimmed\(\)\s*)?\.(?:toDouble|toInt|toLongLong|toFloat|toUInt|toULongLong|toLong|toShort)\(/g) {
      $hit->($-[0], $&);
    }
    while ($txt =~ /replace\(\s*(?:QLatin1Char\()?u?\x27\.\x27\)?\s*,\s*(?:QLatin1Char\()?u?\x27,\x27\)?\s*\)((?:[^\n]*\n){0,4})/g) {
      my ($at, $after) = ($-[0], $1);
      $hit->($at, "replace(\x27.\x27, \x27,\x27) e poi una lettura") if $after =~ /\b(?:stoDecimal|stof|takeFigure|toDouble|toDecimal|Decimal::fromString)\s*\(/;
    }
    # The loops over fields: their variable, the fields they run over and
    # their body.
    my %lists;
    while ($txt =~ /\b(\w+)(?:\[\])?\s*=?\s*\{((?:[^{};]|\{[^{};]*\})*)\}\s*;/g) { $lists{$1} = $2; }
    my $loopHead = qr/\bfor\s*\(\s*(?:const\s+)?(?:QLineEdit\s*\*|auto\s*\*?)\s*(?:const\s*)?&?\s*(?:(\w+)|\[\s*(\w+)[^\]]*\])\s*:\s*(?:\{((?:[^{}]|\{[^{}]*\})*)\}|(\w+))\s*\)/;
    my @loops;
    while ($txt =~ /$loopHead/g) {
      my ($v, $list, $end) = (defined $1 ? $1 : $2, defined $3 ? $3 : ($lists{$4} // ""), $+[0]);
      my $rest = substr($txt, $end);
      my $body;
      if ($rest =~ /^\s*\{/) {
        my ($depth, $k) = (0, 0);
        for ($k = 0; $k < length($rest); ++$k) {
          my $c = substr($rest, $k, 1);
          ++$depth if $c eq "{";
          if ($c eq "}") { --$depth; last if $depth == 0; }
        }
        $body = substr($rest, 0, $k + 1);
      } else {
        ($body) = $rest =~ /^((?:[^;{}]|\{(?:[^{}]|\{[^{}]*\})*\})*;)/s;
        $body //= "";
      }
      push @loops, { var => $v, members => [ $list =~ /\b([A-Za-z_]\w*)\b/g ], body => $body, at => $end };
    }
    my $holds = qr/\b(?:holdFigure|bindFigureToColumn|letFigureBeNegative)\(\s*/;
    my %names;
    while ($txt =~ /$holds(\w+)/g) {
      my ($n, $at) = ($1, $-[0]);
      my @in = grep { $_->{var} eq $n && $at >= $_->{at} && $at < $_->{at} + length($_->{body}) } @loops;
      if (@in) { $names{$_} = 1 for map { @{$_->{members}} } @in; } else { $names{$n} = 1; }
    }
    while ($txt =~ /\{\s*(?:QStringLiteral|QLatin1String|latin1|f|L)?\(?"[A-Z_0-9]+"\)?\s*,\s*(\w+)\s*,\s*FieldType::(?:Decimal|Integer)\b/g) { $names{$1} = 1; }
    while ($txt =~ /\b(\w+)\s*=\s*(\w+)\s*[;,\]]/g) { $names{$1} = 1 if $names{$2}; }
    my $raw = sub {
      my ($n, $text, $offset) = @_;
      while ($text =~ /\b\Q$n\E(?:\[[^\]]*\])?->text\(\)(?!\s*(?:\.trimmed\(\)\s*)?\.isEmpty\(\))(?!\s*(?:\.trimmed\(\)\s*)?[!=]=)/g) {
        my $at = $-[0];
        next if substr($text, $at >= 4 ? $at - 4 : 0, $at >= 4 ? 4 : $at) =~ /[!=]=\s*$/;
        $hit->($offset + $at, "$n->text()");
      }
    };
    $raw->($_, $txt, 0) for keys %names;
    # An editable list held as a figure: its currentText() is its line'"'"'s text.
    my @combos = ($txt =~ /$holds(\w+)->lineEdit\(\)/g);
    for my $cb (@combos) {
      while ($txt =~ /\b\Q$cb\E->currentText\(\)(?!\s*(?:\.trimmed\(\)\s*)?\.isEmpty\(\))(?!\s*(?:\.trimmed\(\)\s*)?[!=]=)/g) {
        $hit->($-[0], "$cb->currentText()");
      }
    }
    # Helpers that take a line edit first (a lambda or a function).
    my @helpers;
    while ($txt =~ /\b(\w+)\s*(?:=\s*\[[^\]\n]*\]\s*)?\(\s*(?:const\s+)?QLineEdit\s*\*\s*(?:const\s+)?(\w+)\s*[,)]/g) {
      push @helpers, { name => $1, param => $2, at => $-[0] };
    }
    # The text of a held field handed on by its own signal (textChanged, textEdited).
    while ($txt =~ /\bconnect\(\s*(\w+)\s*,\s*&QLineEdit::text(?:Changed|Edited)\s*,[^;]*?\]\s*\(\s*const\s+QString\s*&\s*\w+\s*\)/g) {
      my ($n, $at) = ($1, $-[0]);
      my $held = $names{$n} || grep { $_->{var} eq $n && $at >= $_->{at} && $at < $_->{at} + length($_->{body}) &&
                                      grep { $names{$_} } @{$_->{members}} } @loops;
      $hit->($at, "il testo di $n dal suo segnale") if $held;
      next if $held;
      # A field handed to a helper (a lambda or a function taking the line
      # edit) that connects its signal: held when a held field is handed.
      my ($helper);
      for my $d (@helpers) { $helper = $d->{name} if $d->{param} eq $n && $d->{at} < $at; }
      next unless defined $helper;
      my @args = (substr($txt, 0) =~ /\b\Q$helper\E\s*\(\s*(\w+)/g);
      for my $arg (@args) {
        if ($names{$arg}) { $hit->($at, "il testo di $arg dal suo segnale (per $helper)"); last; }
      }
    }
    # The text of a held field handed by its signal to a member function.
    while ($txt =~ /\bconnect\(\s*(\w+)\s*,\s*&QLineEdit::text(?:Changed|Edited)\s*,\s*\w+\s*,\s*&\w+::\w+\s*\)/g) {
      $hit->($-[0], "il testo di $1 dal suo segnale") if $names{$1};
    }
    # A loop over held fields: its variable within its body.
    for my $l (@loops) {
      $raw->($l->{var}, $l->{body}, $l->{at}) if !$names{$l->{var}} && grep { $names{$_} } @{$l->{members}};
    }
  }' 2>/dev/null || true)
check_allowed figure_read_allowed "$figure_hits" "" \
  "Queste letture di una cifra non passano dalla regola del toolkit (figureOf, figureFieldText, askFigureForColumn):" \
  "Questa voce delle letture di cifre ammesse non nomina piu' una lettura:"

# 9. A status line ("ultimo inserito", a progress or info line: a label named
#    lbInsMod, lbUltimoInsMod, lbStatus..., lbInfo...) is a StatusLine of the
#    toolkit (toolkit/window/StatusLine.h), which shows what fits with the whole
#    text in its hint and never widens its window: it is never made a plain
#    QLabel, by code or in a .ui file. The labels below wrap their text over
#    several lines and are named one by one (file|label).
status_allowed=(
  "src/land/editors/AppezzamentoEditor.cpp|«lbInfo»"           # a fixed note, wrapped
  "src/land/statistics/LandStatsTab.cpp|«lbStatusPresenze»"    # wrapped over the chart's width
  "src/products/orders/OrdineFitoFerti.cpp|«lbInfo»"           # the order's note, wrapped
  "src/notebook/calibrations/TaraturaATR.cpp|«lbInfoAtr»"      # one line per figure of the sprayer
  "src/workforce/hours/TfrmOreOperatore.ui|«lbInsMod»"         # wrapped, its width ignored by the layout
)
# (Each label is told between « », so that an entry names one label whole.)
status_hits=$( (printf '%s\n' "$src_files" | grep -v '^$' | xargs -d '\n' perl -ne '
    print "$ARGV|«$1»\n" if /\b(lb(?:Ultimo)?InsMod|lb[Ss]tatus\w*|lb[Ii]nfo\w*)\s*=\s*(?:named\()?new\s+QLabel\b/' 2>/dev/null
  printf '%s\n' "$files" | grep -E '^src/.*\.ui$' | xargs -d '\n' -r perl -ne '
    while (/class="QLabel" name="(lb(?:Ultimo)?InsMod|lb[Ss]tatus\w*|lb[Ii]nfo\w*)"/g) { print "$ARGV|«$1»\n"; }' 2>/dev/null) | sort -u || true)
check_allowed status_allowed "$status_hits" "" \
  "Queste righe di stato sono QLabel semplici invece di StatusLine (si allargano col testo):" \
  "Questa voce delle righe di stato ammesse non nomina piu' una QLabel:"

# Year lists. Every year list and year spin is built around the current year
# by the toolkit's one year range (yearList, setYearRange of
# src/toolkit/editors/Periods.h), with the years back and ahead its window's
# list reaches named where the window declares them. Fails on:
#  1. a loop that adds years to a list (a for over years around addItem,
#     or one that appends them to a string list with <<, append or
#     push_back);
#  2. a year spin's range set outside the toolkit (setRange, setMinimum or
#     setMaximum from a year, a year variable or a year written out);
#  3. a fixed list of years written out ("2028", "2027", ...);
#  4. a yearList or setYearRange call whose years back or ahead are bare
#     numbers instead of the window's named constants;
#  5. a year list put into a combo with addItems instead of addYearItems,
#     which opens it on the clock's year (a list reaching years ahead
#     would open on its first, a year the window does not read).
years_list_allowed=(
)
year_src=$(printf '%s\n' "$src_files" | grep -v '^src/toolkit/editors/Periods\.cpp$' | grep -v '^$' || true)
year_hits=$(printf '%s\n' "$year_src" | xargs -d '\n' perl -0777 -ne '
  my $y = qr/(?:[Yy]ear|[Aa]nno|(?<![-\d.])\b(?:19|20)\d\d\b)/;
  while (/\bfor\s*\(([^;{}]*;[^;{}]*;[^{};]*)\)\s*\{?\s*[^;{}]*?(?:addItems?\(|<<|\.append\(|push_back\()([^;]*)/g) {
    my ($head, $arg) = ($1, $2);
    if (($head =~ $y || $head =~ /\b(?:y|today|Clock)\b/ || $arg =~ $y) && $arg =~ /QString::number/) { print "$ARGV|un ciclo aggiunge anni a un elenco\n"; }
  }
  while (/\bset(?:Range|Minimum|Maximum)\(([^;]*)\)\s*;/g) {
    my $a = $1;
    if ($a =~ $y) { print "$ARGV|un anno dato a una casella fuori da setYearRange\n"; }
  }
  while (/(?:->|\.)addItems\(([^;]*)\)\s*;/g) {
    my $a = $1;
    if ($a =~ /\byearList\b|[Yy]ears\s*\(|\byearItems\s*\(|\byearChoices\s*\(/) { print "$ARGV|un elenco di anni messo in una casella senza addYearItems\n"; }
  }
  while (/"(?:19|20)\d\d"\s*\)?\s*,\s*(?:QStringLiteral\(\s*)?"(?:19|20)\d\d"/g) {
    print "$ARGV|un elenco di anni scritto per esteso\n";
  }
  while (/\b(?:yearList|setYearRange)(\((?:[^()]|\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\))*\))/g) {
    my $call = $1;
    1 while $call =~ s/^(\(.*)\([^()]*\)/$1/s;
    my @args = split /,/, substr($call, 1);
    for my $x (@args) { if ($x =~ /^\s*-?\d+\s*\)?\s*$/) { print "$ARGV|anni indietro o avanti dati come numeri\n"; last; } }
  }' 2>/dev/null | sort -u || true)
check_allowed years_list_allowed "$year_hits" "" \
  "Questi elenchi di anni non vengono da yearList/setYearRange con gli anni nominati:" \
  "Questa voce degli elenchi di anni ammessi non nomina piu' un elenco fuori regola:"


# Quantities on paper. The report engine writes every number in Italian
# form; a text it prints as it is. So a print's data routine (a source under
# src/ outside the engine that includes the engine's headers: RowSource.h,
# ReportEngine.h, ReportModule.h, ListPrint.h or RowsPrint.h) hands a
# quantity's text only through quantityText (src/base/LineMoney.h), which
# writes "4", "2,50", and hours stay "h:mm". Fails on such a source that
#  1. makes a quantity's text itself: `.toString(n)` of a value named as a
#     quantity (qta..., quantit..., quantity...), or QString::number(...) or
#     .arg(...) of one;
#  2. has its statement cast a quantity to text (CAST(... QTA/QUANTITA ...
#     AS VARCHAR/CHAR)), which gives the machine form ("4.000").
print_src=$(printf '%s\n' "$src_files" | grep -v '^src/reports/' | grep -v '^$' | xargs -d '\n' grep -lE '#include "reports/(RowSource|ReportEngine|ReportModule|ListPrint|RowsPrint)\.h"' 2>/dev/null || true)
qty_hits=$(printf '%s\n' "$print_src" | grep -v '^$' | xargs -d '\n' perl -ne '
  my $q = qr/\b\w*(?:[Qq]ta|QTA|[Qq]uantit|QUANTIT)\w*\b/;
  if (/$q(?:\(\))?\.toString\(\s*[^)\s]/ || /QString::number\(\s*[^;]*?$q/ || /\.arg\(\s*[^;]*?$q/) {
    print "$ARGV:$.: una quantita\x27 scritta senza quantityText\n";
  }
  if (/CAST\s*\([^;]*?(?:QTA|QUANTIT)[^;]*?\bAS\s+(?:VAR)?CHAR/i) {
    print "$ARGV:$.: una quantita\x27 resa testo dallo statement\n";
  }
  close ARGV if eof;' 2>/dev/null || true)
if [ -n "$qty_hits" ]; then
  echo "Queste stampe scrivono quantita' fuori da quantityText (in forma italiana: \"4\", \"2,50\"):" >&2
  printf '%s\n' "$qty_hits" | sed 's/^/  /' >&2
  status=1
fi

# Quantities in the layouts. A layout (reports/*.rtm) writes a quantity
# through the layout language's quantity format ("format": "qta") or
# function (qta(x)), which write it as quantityText does ("4", "2,50"),
# never through "num"/"int" or num(x, n), which give "4,00". A quantity is a
# field named as one: quantities (QTA..., QUANTITA...), quintals (QLI_...,
# ..._QLI), doses (DOSE_...), kilograms (KG_..., ..._KG), litres (RESA_LT,
# LT_GASOLIO, ACQUA_HA_...), stock (GIACENZA..., TOT_CARICO, TOT_SCARICO),
# counts (N_..., OPERATORI, the work types' VALORE_UM_...) and hectares
# worked (HA_...); a plot's vine
# stocks (N_CEPPI) are a land figure, grouped in thousands like its
# surfaces. Fails on a field
# element or a total whose format is "num"/"int" and whose fields are all
# quantities, and on a num(...) call whose argument reads only quantities.
rtm_files=$(printf '%s\n' "$files" | grep -E '^reports/.*\.rtm$' || true)
rtm_hits=$(printf '%s\n' "$rtm_files" | grep -v '^$' | xargs -d '\n' perl -MJSON::PP -e '
  my $qty = qr/^(?:\w*QTA\w*|\w*QUANTIT\w*|QLI_\w+|\w+_QLI|DOSE_\w+|KG_\w+|\w+_KG|RESA_LT|LT_GASOLIO|ACQUA_HA_\w+|GIACENZA\w*|TOT_CARICO|TOT_SCARICO|VALORE_UM_\w+|N_(?!CEPPI\b)\w+|OPERATORI|HA_\w+)$/;
  sub bare { my $e = shift; $e =~ s/"[^"]*"|\x27[^\x27]*\x27/ /g; return $e; }
  sub refs { my $e = bare(shift); my @r; while ($e =~ /\[([A-Za-z0-9_.]+)\]/g) { my $n = $1; $n =~ s/.*\.//; push @r, $n; } return @r; }
  sub onlyqty { my @r = refs(shift); return @r && !grep { $_ !~ $qty } @r; }
  sub numcalls {
    my $e = bare(shift); my @args;
    while ($e =~ /\bnum\(/g) {
      my ($i, $d, $comma) = (pos($e), 1, undef);
      my $start = $i;
      while ($i < length($e) && $d) {
        my $c = substr($e, $i, 1);
        $d++ if $c eq "("; $d-- if $c eq ")";
        $comma = $i if $d == 1 && ($c eq "," || $c eq ";");
        $i++;
      }
      push @args, substr($e, $start, (defined $comma ? $comma : $i - 1) - $start);
    }
    return @args;
  }
  our $file;
  sub walk {
    my $o = shift;
    if (ref $o eq "HASH") {
      my $src = defined $o->{expr} && !ref $o->{expr} ? $o->{expr} : (defined $o->{field} && !ref $o->{field} ? "[$o->{field}]" : undef);
      if (defined $src) {
        my $f = $o->{format};
        print "$file: \"$src\" con il formato $f\n" if defined $f && !ref $f && $f =~ /^(?:num|int)\b/ && onlyqty($src);
        for my $a (numcalls($src)) { print "$file: num($a) in \"$src\"\n" if onlyqty($a); }
      }
      walk($_) for values %$o;
    } elsif (ref $o eq "ARRAY") {
      walk($_) for @$o;
    }
  }
  for $file (@ARGV) {
    open(my $fh, "<:raw", $file) or next;
    local $/; my $text = <$fh>; close $fh;
    my $doc = eval { JSON::PP->new->utf8->decode($text) };
    if (!$doc) { print "$file: non e\x27 un file JSON leggibile\n"; next; }
    walk($doc);
  }' 2>/dev/null || true)
if [ -n "$rtm_hits" ]; then
  echo "Questi modelli di stampa scrivono quantita' con num (\"4,00\"): usare il formato \"qta\" o qta(x) (\"4\", \"2,50\"):" >&2
  printf '%s\n' "$rtm_hits" | sed 's/^/  /' >&2
  status=1
fi

# 10. Which window a window depends on before the window manager is set in one
#     place, the toolkit's rule (toolkit/window/OwnMinimise.cpp), which lets a
#     window with a minimise button be minimised alone: a window that sets its
#     own owner link again would take its owners down with it.
hits=$(printf '%s\n' "$src_files" | grep -v '^src/toolkit/window/OwnMinimise\.cpp$' | grep -v '^$' |
  xargs -d '\n' grep -nE 'setTransientParent\(' 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Queste finestre impostano a mano la finestra da cui dipendono (lo fa la regola del toolkit, OwnMinimise):" >&2
  printf '  %s\n' "$hits" >&2
  status=1
fi

# 11. A print's rows read from a statement go through the data layer's exact
#     reading (db::value, MemoryRows::fromQuery, readRows): a row put
#     together from QSqlQuery::value would print a scaled decimal as the
#     driver's double ("0,7000000000000001").
hits=$(printf '%s\n' "$src_files" | grep -v '^$' |
  xargs -d '\n' grep -nE 'addRow\(.*\bq\.value\(' 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Queste righe di stampa leggono le cifre con QSqlQuery::value invece di db::value:" >&2
  printf '  %s\n' "$hits" >&2
  status=1
fi

# 12. A list the engine composes (LIST(...)) has no length: no statement casts
#     it to a shorter text, which the engine refuses past its length.
FORBID_CASE=i forbid_in_src '' 'CAST\((SUBSTRING\()?LIST\(' \
  "Queste istruzioni riducono una lista composta (LIST) a un testo di lunghezza fissa:"

# 13. A chart filled again is emptied by the toolkit's clearChart, which deletes
#     the axes it takes off: an axis only removed from its chart has no owner
#     left and is never freed.
forbid_in_src '^src/toolkit/charts/ChartValues\.cpp$' 'removeAxis\(' \
  "Questi grafici tolgono gli assi senza liberarli (si svuotano con clearChart del toolkit):"

# 14. A list's column of a quantity or a dose (QTA..., ...QUANTITA..., DOSE_...,
#     GIACENZA..., CARICO, SCARICO, quintals, kilograms, litres: the toolkit's
#     isQuantityField) shows it in its own form (ColumnFormat::Quantity: "4",
#     "2,50", "0,125"), never in money's ("4,00") or rounded to fewer
#     decimals than its column keeps.
forbid_in_src '' '"(\w*QTA\w*|\w*QUANTIT\w*|DOSE_\w+|GIACENZA\w*|(TOT_)?CARICO|(TOT_)?SCARICO|QLI_\w+|\w+_QLI|KG_\w+|\w+_KG|LT_\w+|\w+_LT)"[^;]*\b(ColumnFormat|F)::(Decimal|Integer)\b' \
  "Queste colonne di elenco mostrano una quantita' come denaro o arrotondata (usare ColumnFormat::Quantity):"

# 15. A time field that formats what is typed takes each key through the
#     toolkit's TypedTimeKey, so that a time typed without its colon has one
#     reading in every field ("730" is 07:30): a key filter that puts the
#     colon in after two digits by itself reads it "73:0".
forbid_in_src '^src/toolkit/Conversions\.cpp$' "\+= *(QLatin1Char\(':'\)|u':'|':') *;" \
  "Questi campi orari mettono da se' i due punti dopo due cifre (i tasti passano da TypedTimeKey del toolkit):"

# 16. A CSV writer and a list filled by hand write a quantity, a dose or hours
#     in hundredths as every list shows them (quantityShown, quantityText:
#     "1,235", "0,125", "1250", "2,50"), never through ftos, ftosNdec, itNum
#     or toItalian, which pad a quantity as money ("4,00"), put thousands
#     points in it ("1.250,00") or cut its decimals ("1,24"). A quantity is
#     told by its name (QTA..., ...QUANTITA..., DOSE_..., GIACENZA...,
#     quintals, kilograms, ORE_100, qta, quantita, dose...). Money, surfaces,
#     ratios and whole counts keep their own forms.
qty_name='(\bqta|Qta|QTA|\bquantit|Quantit|QUANTIT|DOSE_|\bdose|GIACENZ|\bgiacenz|QLI_|_QLI|KG_|_KG|ORE_100)'
qty_writers=$(printf '%s\n' "$src_files" | grep -v '^$' |
  xargs -d '\n' grep -lE 'CsvExport|CsvLine\(|CsvField\(|WriteFileWhole|WholeFileWriter|QTableWidgetItem|QStandardItem|setItem\(' 2>/dev/null || true)
qty_allowed=(
  # The bundles of a nursery document: a whole count, in the lists' integer form.
  "src/accounting/nursery/TfrmCaricaDocBarbatelle.cpp|ftosNdec(x.qta, 0)"
  "src/accounting/nursery/TfrmCaricaDocBarbatelle.cpp|ftosNdec(l.summary.at(r).qta, 0)"
)
qty_hits=$(grep_hits "$qty_writers" \
  "\b(ftos|ftosNdec|itNum)\(([^()]|\(([^()]|\([^()]*\))*\))*$qty_name|$qty_name[^;]*\.toItalian\(")
check_allowed qty_allowed "$qty_hits" "" \
  "Questi file CSV o elenchi scrivono una quantita' come denaro, con i punti delle migliaia o con meno decimali (usare quantityShown o quantityText):" \
  "Questa eccezione delle quantita' non serve piu':"

# 17. A stock or a quantity is valued at its cost or price outside the engine,
#     never in a statement's text: the engine's product of two scaled columns
#     overflows its 64-bit figure on values the columns accept (past about 92
#     billion) and the whole statement fails. A print reads its rows through
#     reports::rowsValuedAtCost, a list computes stockAtCost (ListFigures).
stock_name='(GIACENZA|QTA|QUANTITA)[A-Z_]*'
cost_name='(COSTO|PREZZO)[A-Z_]*'
factor_gap='\)?[[:space:]]*\*[[:space:]]*([A-Z]+\()*([A-Za-z_]+\.)?'
valued_allowed=(
  # The dashboard's monthly product costs (a chart, not a list or a print).
  "src/core/DashboardData.cpp|T.COSTO_FITO_UM * T.QTA_TOT"
  # The notebook's cost print: a dose per hectare at the unit cost, summed
  # over the treatments of a place.
  "src/notebook/prints/NotebookPrintQueries.cpp|AVG(A.QTA_HA) * AVG(A.COSTO_FITO_UM)"
  "src/notebook/prints/NotebookPrintQueries.cpp|SUM(A.QTA_HA * A.COSTO_FITO_UM)"
)
valued_hits=$(grep_hits "$src_files" "\b$stock_name$factor_gap$cost_name|\b$cost_name$factor_gap$stock_name")
check_allowed valued_allowed "$valued_hits" "" \
  "Queste istruzioni calcolano giacenza o quantita' per costo nel testo dell'istruzione (usare rowsValuedAtCost o stockAtCost):" \
  "Questa eccezione del valore al costo non serve piu':"

# 18. The program's windows run under its application object, which keeps the
#     fields of a window being destroyed from signalling into it
#     (toolkit/window/WindowTeardown.h): no program or test makes a
#     QApplication of its own.
forbid_in_src '^src/toolkit/window/Application\.h$' '\bQApplication\s+[A-Za-z_]+\s*[({]|new QApplication\b|public QApplication\b' \
  "Questi file creano una QApplication propria invece dell'oggetto applicazione del programma (orv::Application):"
hits=$(grep -rnE '\bQApplication\s+[A-Za-z_]+\s*[({]|new QApplication\b' tests 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Questi test creano una QApplication propria invece dell'oggetto applicazione del programma (orv::Application):" >&2
  printf '  %s\n' "$hits" >&2
  status=1
fi
require_in_file src/toolkit/window/Application.cpp '^\s*guardTeardown\(receiver, event\);' \
  "L'oggetto applicazione non passa piu' ogni evento a guardTeardown (toolkit/window/WindowTeardown.h)."

# Enter changes nothing unasked: the application object takes the
# auto-default off every push button (toolkit/window/SafeEnter.h); no window
# gives it back, which would make its first button, a "-" or a "T" as often as
# a "Conferma", the one Enter presses; only the login names a default (Enter
# in its password confirms it).
require_in_file src/toolkit/window/Application.cpp '^\s*installSafeEnter\(\);' \
  "L'oggetto applicazione non installa piu' la regola del tasto Invio (installSafeEnter, toolkit/window/SafeEnter.h)."
# A window opens on the field its user fills first, nothing stored selected
# (toolkit/window/OpeningField.h), through the same rule as Enter's.
require_in_file src/toolkit/window/SafeEnter.cpp 'openingField\(' \
  "La regola del tasto Invio non apre piu' le finestre sul campo da cui l'utente comincia (openingField, toolkit/window/OpeningField.h)."
# Every list says why it is empty (toolkit/grids/EmptyNote.h).
require_in_file src/toolkit/window/Application.cpp '^\s*installEmptyNotes\(\);' \
  "L'oggetto applicazione non installa piu' la nota degli elenchi vuoti (installEmptyNotes, toolkit/grids/EmptyNote.h)."
hits=$(grep -rnE 'setAutoDefault\(\s*true\s*\)|setDefault\(\s*true\s*\)' src 2>/dev/null | grep -v '^src/core/LoginDialog.cpp:' || true)
if [ -n "$hits" ]; then
  echo "Questi pulsanti tornano predefiniti per il tasto Invio (setAutoDefault(true), setDefault(true)): Invio dove non serve non cambia nulla:" >&2
  printf '  %s\n' "$hits" >&2
  status=1
fi

# 20. Values reach a statement only through the data layer (db::exec,
#     db::Prepared, LockedWrite, the id lists' block), where every figure is
#     held to what its column's storage keeps (BoundFigures.h): a query of
#     its own that binds values would let the driver wrap a figure too large
#     for its column. The installer's reference import and the estate writer
#     bind values made by the program itself.
forbid_in_src '^src/(data/(Db|IdLists)\.cpp|install/Installer\.cpp|estate/EstateWriter\.cpp)$' '\b(bindValue|addBindValue)\(' \
  "Questi valori sono passati a un'istruzione senza il controllo delle cifre del livello dati (usare db::exec o DBData):"

# 19. Id lists kept as text blobs with a copy in their rows are matched,
#     compared, gathered, grouped and sorted through the data layer's list
#     code, never by a statement of an area (list_touches above). The
#     columns of those names in other tables are plain texts: the app's
#     field events' plots (EVENTO), the harvest's rows (RACCOLTA).
list_touch_allowed=(
  "src/events/EventQueries.cpp|APPEZZAMENTI_IDS = :APZS"                                  # EVENTO
  "src/monitoring/reports/ReportQueries.cpp"                                             # EVENTO's reports
  "src/harvest/window/HarvestPrints.cpp|SELECT a.DESTINATARIO_PRODOTTO"                    # RACCOLTA
)
list_touch_files=$(printf '%s\n' "$src_files" | grep -vE '^src/(data|schema)/' | grep -v '^$' || true)
export -f list_touches
list_touch_hits=$(printf '%s\n' "$list_touch_files" | xargs -d '\n' bash -c 'list_touches "$@"' _ 2>/dev/null || true)
check_allowed list_touch_allowed "$list_touch_hits" "" \
  "Queste istruzioni lavorano sul testo lungo (blob) di una lista di luoghi, poderi o appezzamenti dove basta la sua copia nella riga (usare le funzioni delle liste del livello dati):" \
  "Questa eccezione delle liste non serve più:"

# 21. A window or action an area registers as an opener (addOpener with its
#     function) opens through the registry (AreaRegistry::open), which checks
#     the way it is opened against the ways its area declares: its function
#     is named nowhere but in its declaration, its definition and its
#     registration.
opener_fns=$(grep -rhoE 'addOpener\([^;]*&[A-Za-z_:]+\)' src | sed -E 's/.*&([A-Za-z_]+::)*([A-Za-z_]+)\)$/\2/' |
  sort -u | paste -sd'|' -)
if [ -n "$opener_fns" ]; then
  hits=$(grep -rnE "\b($opener_fns)\(|&([A-Za-z_]+::)*($opener_fns)\b" src --include='*.cpp' --include='*.h' |
    grep -vE "addOpener|^[^:]+:[0-9]+:[[:space:]]*(static )?int ($opener_fns)\(const OpenRequest" || true)
  if [ -n "$hits" ]; then
    echo "Queste aperture chiamano la funzione di un'apertura registrata invece di AreaRegistry::open (il modo in cui la aprono non sarebbe controllato):" >&2
    printf '  %s\n' "$hits" >&2
    status=1
  fi
fi

# 22. A list the program fills holds its rows through the toolkit's RowsModel
#     (the grid asks each cell when it draws it: filled, emptied and filled
#     again in one reset, closed at once whatever it held), never through an
#     item per cell: QStandardItemModel, emptied by removeRows row by row and
#     destroyed item by item, takes minutes over a year of a large estate.
forbid_in_src '' '\bQStandardItemModel\b' \
  "Queste liste tengono una cella per oggetto (QStandardItemModel): le righe passano per RowsModel del toolkit:"

# 23. Every chart localises its numbers ("200,0"), and a localised value axis
#     given "%d" or "%i" draws no label at all: whole numbers are "%.0f", and
#     a count's axis is toolkit/charts' countAxis (a round step, never a tick
#     per unit of a large count).
forbid_in_src '' 'setLabelFormat\(QString(Literal|::fromLatin1)?\("%[-+ 0-9]*[di]"' \
  "Questi assi danno il formato \"%d\" a un grafico che localizza i suoi numeri e non mostrano alcuna etichetta (usare \"%.0f\" o countAxis):"
forbid_in_src '' 'setTickCount\([^)]*\b(top|max|count|n|size)\b[^)]*\)' \
  "Questi assi hanno una tacca per ogni unità di un conteggio (usare countAxis):"

# 24. A grid is held while its rows are rebuilt by the toolkit's GridPause,
#     which holds its cells and headings alone: a grid held whole with
#     setUpdatesEnabled draws its frame and scroll bars again when let go.
forbid_in_src 'src/toolkit/grids/GridPause\.cpp$' 'setUpdatesEnabled\(' \
  "Queste righe sospendono il disegno con setUpdatesEnabled (usare GridPause del toolkit):"

# 25. A list sorts by what its values are, one way for every list: a click
#     on a heading sorts through the toolkit's HeadingSort (or OrderColumn of
#     a query's grid), never Qt's own sort of a view or of a table's items,
#     which sorts by the shown text ("30/11" after "31/08", "82,20" above
#     "704,00") and, switched on, sorts the list by its first column as it
#     opens, an arrow on a heading the list's order does not have.
forbid_in_src 'src/toolkit/grids/' 'setSortingEnabled\(true\)|\bsortItems\(|\bsortByColumn\(' \
  "Queste liste si ordinano col sort di Qt, per il testo mostrato (usare HeadingSort del toolkit):"
#     A heading's click is taken by the toolkit alone (HeadingSort, which keeps
#     the way and the arrow and hands a window that keeps its rows the order
#     to sort them by, ColumnSort over ValueOrder): a click handled by a
#     window's own code, or a plain Qt sort proxy (QVariant's order), sorts a
#     list its own way.
forbid_in_src 'src/toolkit/grids/' '\b(sectionClicked|sectionPressed|sortIndicatorChanged)\b|new QSortFilterProxyModel\b' \
  "Queste liste prendono il clic sull'intestazione o ordinano con codice proprio (usare HeadingSort del toolkit):"

# 26. No list waits on a statement the engine cannot index. An id cast to
#     text (CAST(x.ID AS VARCHAR ...)) is compared with an id list: every row
#     of the list is then matched against every row of the other table by
#     text, which no index serves (the visits tab took minutes for a month);
#     the list's place, machine or operator is found in memory from one read
#     of that table (toolkit/sql/PlaceOfList.h), or joined by the id the list
#     names, which the table's key serves (db::listIsId, data/ListMatch.h). A sub-select run for every row of a list (SELECT FIRST 1,
#     SELECT LIST(...), an aggregate SUM, COUNT, MAX or MIN inside a
#     statement's columns or joins, also inside a CASE or a COALESCE; a
#     derived table after FROM or JOIN runs
#     once) is one read of the referenced table kept for the pass, grouped
#     by the engine or merged in memory. The entries below are the
#     statements not mended yet, each named by its file and its words, and
#     those whose sub-select takes a value by a bound key (one row, not one
#     a row of a list), gives a statement of one row or runs over the few
#     rows of one record or print.
id_text_allowed=(
  "src/queries/WorkQueries.cpp|CAST(O.ID AS VARCHAR(12)) || '-'"      # a label "id-name", compared with nothing
  "src/queries/WorkQueries.cpp|CAST(E.ID AS VARCHAR(12)) || '-'"      # a label "id-name", compared with nothing
  "src/workforce/operations/WorksPrints.cpp|CAST(lu.ID AS VARCHAR(12))\"))) +"   # a print: the treatments that hold a place, not one id
)
per_row_allowed=(
  "src/harvest/window/HarvestPrints.cpp|SELECT FIRST 1 TRIM(di.NOME)"             # a print's few groups
  "src/monitoring/reports/ReportQueries.cpp|lu.ID = :LUOGO"                        # one value by its bound key
  "src/monitoring/reports/ReportQueries.cpp|te.ID = :TIPO"                         # one value by its bound key
  "src/notebook/editor/TreatmentEditorQueries.cpp|SELECT FIRST 1 f.ETICHETTA"     # one treatment's lines
  "src/notebook/editor/TreatmentEditorQueries.cpp|SELECT FIRST 1 fc.ID"           # one treatment's lines
  "src/notebook/register/RegisterQueries.cpp|SELECT LIST("                        # the summary's screen of groups, a hundred at most
  "src/workforce/operations/PlannedWorkHint.cpp|SELECT LIST(%3"                   # one planned work's hint
  # Aggregates a row.
  "src/core/DashboardData.cpp|(SELECT MAX(D.NOME) FROM DISCIPLINARE D"             # a panel's bars: the year's groups
  "src/core/DashboardData.cpp|(SELECT SUM(D.EURO_AVG_QLE_HA)"                      # a panel's figure: the year's groups
  "src/core/DashboardData.cpp|(SELECT COUNT(D.EURO_AVG_QLE_HA)"                    # a panel's figure: the year's groups
  "src/monitoring/traps/TrapsLogic.cpp|(SELECT SUM(c.N_INSETTI) FROM CATTURE c WHERE" # one place's traps
  "src/registries/statistics/EquipmentStatsQueries.cpp|(SELECT SUM(CASE WHEN d.TIPO_DOC" # one row: a machine's costs
  "src/registries/statistics/EquipmentStatsQueries.cpp|(SELECT SUM(%2) FROM ORE_OPERATORI" # one row: a machine's costs
  "src/registries/statistics/EquipmentStatsQueries.cpp|(SELECT SUM(X.MQ)"           # one row: a machine's areas
  "src/registries/statistics/EquipmentStatsQueries.cpp|(SELECT SUM(r.SUPERFICIE)"   # one row: a machine's areas
  "src/registries/statistics/EquipmentStatsQueries.cpp|SELECT (SELECT SUM(%1) %2)"  # one row: a machine's figures
  "src/registries/statistics/EquipmentStatsQueries.cpp|(SELECT SUM(e.QUANTITA)"     # one row: a machine's costs
  "src/contractors/WorkedSurfaceQueries.cpp|(SELECT SUM(X.SUPERFICIE_VITATA)"      # one row: the period's areas
  "src/contractors/WorkedSurfaceQueries.cpp|(SELECT SUM(r.SUPERFICIE)"             # one row: the period's areas
  "src/accounting/loans/Loans.cpp|(SELECT MAX(m.DATA_SCADENZA)"                    # one loan's instalments
  "src/accounting/loans/Loans.cpp|(SELECT SUM(r.IMPORTO_RATA)"                     # one loan's instalments
  "src/accounting/loans/Loans.cpp|(SELECT SUM(p.IMPORTO_RATA)"                     # one loan's instalments
  "src/contractors/stats/CostStatsQueries.cpp|(SELECT COALESCE(SUM(r.%1), 0)"     # one row: a year's costs
  "src/contractors/pricelists/PriceListPrint.cpp|(SELECT COALESCE(SUM(ap.SUPERFICIE_VITATA), 0)" # a print's companies
  "src/products/simulator/Simulatore.cpp|(SELECT MAX(FC.DOSE_HA_MAX)"              # one planned treatment's few products
  "src/products/stock/StockQueries.cpp|COALESCE((SELECT SUM(%1)"                   # one product's stock, a print's products, a list's first screen (the long list reads them grouped)
  "src/notebook/window/ChartsQueries.cpp|(SELECT SUM(TR.COSTO_TOTALE)"             # a chart's places and crops
  "src/notebook/prints/NotebookPrintQueries.cpp|(SELECT SUM(P.SUPERFICIE_VITATA)"  # a print's groups
)
id_text_src=$(printf '%s\n' "$src_files" | grep -v '^src/schema/' | grep -v '^$' || true)
id_text_hits=$(grep_hits "$id_text_src" 'CAST\(\s*([A-Za-z_][A-Za-z0-9_]*\.)?ID\s+AS\s+VARCHAR' | grep -v '|//' || true)
check_allowed id_text_allowed "$id_text_hits" "" \
  "Queste istruzioni confrontano un id reso testo con un elenco di id (nessun indice lo serve: la tabella si legge una volta e l'elenco si confronta in memoria):" \
  "Questa voce degli id resi testo ammessi non nomina piu' un'istruzione:"
per_row_hits=$(grep_hits "$id_text_src" '\(SELECT\s+(FIRST\s+1\b|LIST\(|(CASE\s+WHEN\s+|COALESCE\(\s*)?(SUM|COUNT|MAX|MIN)\s*\()' |
  grep -v '|//' | grep -vE '(FROM|JOIN)\s+\(SELECT\s+(SUM|COUNT|MAX|MIN)\s*\(' || true)
check_allowed per_row_allowed "$per_row_hits" "" \
  "Queste istruzioni ripetono una sotto-interrogazione per ogni riga di un elenco (la tabella si legge una volta per tutta la lettura):" \
  "Questa voce delle sotto-interrogazioni ammesse non nomina piu' un'istruzione:"

# 27. A control given a ground of its own colour takes a text colour readable
#     on it in every style (toolkit/window/OwnGround: setOwnGround): a style
#     sheet that sets a ground and no text colour left the style's text on
#     it (near-white on light grey under the dark styles, cream on white
#     under the light ones). Sheets that colour their texts on the next line
#     and colour swatches without text are listed.
ground_hits=$(grep_hits "$src_files" 'setStyleSheet\(.*background' | grep -vE '(^|[^-])color:' | grep -vE 'background(-color)?: transparent' || true)
ground_allowed=(
  "src/core/SplashScreen.cpp|QWidget#frmSplashScreen"
  "src/workforce/operations/TfrmProgrammaSquadre.cpp|QFrame#%1 { background: white"
  "src/workforce/operations/WorkTypesTab.cpp|QToolButton { background-color: %1"
)
check_allowed ground_allowed "$ground_hits" "" \
  "Questi fogli di stile danno uno sfondo senza un colore del testo (usare setOwnGround del toolkit):" \
  "Eccezione non più usata (sfondo senza colore del testo):"

# 28. A stored figure is read through the data layer's one routine that says
#     whether it could read it (db::figure, src/data/StoredFigure.h): a
#     conversion that ignores that answer (Decimal::fromVariant without its
#     ok, a value read as a double) turns a figure past what the program
#     computes with into 0. The readers not yet converted are counted in
#     scripts/figure-reads-pending.txt: a file not named there, or a count
#     that grows, fails; a count that falls must be lowered there.
figure_reads=$(printf '%s\n' "$src_files" | grep -vE '^src/(base|data)/' | grep -v '^$' |
  xargs -d '\n' perl scripts/figure-reads.pl 2>/dev/null | sort || true)
figure_reads_bad=$(awk 'NR == FNR { if ($0 !~ /^#/ && NF == 2) allowed[$1] = $2; next }
  NF == 0 { next }
  { if (!($1 in allowed)) print "  " $1 ": " $2 " letture che ignorano se la cifra e'"'"' stata letta";
    else if ($2 > allowed[$1]) print "  " $1 ": " $2 " (ammesse " allowed[$1] ")";
    else if ($2 < allowed[$1]) print "  " $1 ": ora " $2 ", abbassare il conto (" allowed[$1] ")";
    seen[$1] = 1 }
  END { for (f in allowed) if (!(f in seen)) print "  " f ": nessuna piu'"'"', togliere la voce" }' \
  scripts/figure-reads-pending.txt - <<< "$figure_reads")
if [ -n "$figure_reads_bad" ]; then
  echo "Queste letture di una cifra memorizzata ignorano se e' stata letta (db::figure la legge intera):" >&2
  printf '%s\n' "$figure_reads_bad" >&2
  status=1
fi

# 29. The database engine never speaks to the user: a failure it reports
#     reaches the program through the data layer's one routine
#     (db::throwStatementError, db::engineFailureText), which tells it in
#     Italian and keeps the engine's words apart (DbError::engineText) for the
#     code that must recognise them. A message or an error made from the
#     driver's own text fails; so does code recognising the engine's words in
#     the text the user reads.
engine_hits=$( { grep_hits "$src_files" 'lastError\(\)\.(text|databaseText|driverText)\(\)' |
                   grep -vE 'engineFailure(Text|Reason)\(' ;
                 grep_hits "$src_files" 'contains\(QLatin1String\(("(UNQ_|FK_|PK_|CHK_|FOREIGN KEY|PRIMARY or|violation|lock conflict|deadlock)|k[A-Za-z]*Key\))' |
                   grep -v 'engineText()' ; } || true)
engine_allowed=(
  "src/data/Db.cpp"
  "src/estate/EstateWriter.cpp|q.lastError().text());"
)
check_allowed engine_allowed "$engine_hits" "" \
  "Questi messaggi riportano le parole del motore del database (usare db::throwStatementError):" \
  "Eccezione non più usata (parole del motore):"

exit $status

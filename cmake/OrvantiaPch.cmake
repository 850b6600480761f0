# Precompiled headers: the Qt and standard headers of the SQL and WIDGETS sets
# are precompiled once, by the first and lowest library that asks for the set
# (data, toolkit), and every later library of the same set reuses that header
# through REUSE_FROM; the test programs share one precompiled header of their
# own. The compiler refuses a header made with a macro the user lacks, so the
# owner defines nothing of its own (base does, and keeps its CORE header). ORV_PCH=OFF builds without them (to check that every source
# includes what it uses).
option(ORV_PCH "Precompile the common Qt and standard headers" ON)

set(ORV_PCH_CORE
  <QString> <QStringList> <QVariant> <QList> <QVector> <QHash> <QMap> <QDate> <QDateTime>
  <QDir> <QFile> <QFileInfo> <QRegularExpression> <QObject>
  <algorithm> <functional> <memory> <optional> <stdexcept> <vector>)
set(ORV_PCH_SQL ${ORV_PCH_CORE} <QSqlDatabase> <QSqlQuery> <QSqlRecord> <QSqlError>)
set(ORV_PCH_WIDGETS ${ORV_PCH_SQL}
  <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QComboBox> <QPushButton> <QToolButton>
  <QTableView> <QTextEdit> <QVBoxLayout> <QHBoxLayout> <QPainter> <QTimer>)

# orv_precompile(<target> CORE|SQL|WIDGETS|TESTS)
function(orv_precompile target set)
  # The test support library stays one object per source: a test program
  # links only the parts it uses (the editor contract's parameterised
  # tests must not appear in a program that declares no editor).
  if(NOT set STREQUAL "TESTS")
    orv_unity(${target})
  endif()
  if(NOT ORV_PCH)
    return()
  endif()
  if(set STREQUAL "TESTS")
    target_precompile_headers(${target} PRIVATE ${ORV_PCH_WIDGETS} <QTemporaryDir> <gtest/gtest.h>)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY ORV_PCH_OWNER_${set})
  if(set STREQUAL "CORE")
    target_precompile_headers(${target} PRIVATE ${ORV_PCH_CORE})
  elseif(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    set_property(GLOBAL PROPERTY ORV_PCH_OWNER_${set} ${target})
    target_precompile_headers(${target} PRIVATE ${ORV_PCH_${set}})
  endif()
endfunction()

# A program outside the libraries (a benchmark) reuses the widgets' header.
function(orv_reuse_widgets_pch target)
  get_property(owner GLOBAL PROPERTY ORV_PCH_OWNER_WIDGETS)
  if(ORV_PCH AND owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# Test programs reuse the precompiled header of the test support library.
function(orv_reuse_test_pch target)
  if(ORV_PCH)
    target_precompile_headers(${target} REUSE_FROM orv_testsupport)
  endif()
endfunction()

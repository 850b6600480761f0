# Precompiled headers: each library precompiles the Qt and standard headers of
# its layer once, and the test programs share one precompiled header through
# REUSE_FROM. ORV_PCH=OFF builds without them (to check that every source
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
  else()
    target_precompile_headers(${target} PRIVATE ${ORV_PCH_${set}})
  endif()
endfunction()

# Test programs reuse the precompiled header of the test support library.
function(orv_reuse_test_pch target)
  if(ORV_PCH)
    target_precompile_headers(${target} REUSE_FROM orv_testsupport)
  endif()
endfunction()

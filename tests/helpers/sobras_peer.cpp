// A second process of the program for the clean-up tests: a copy that starts
// and clears the leftovers beside a database, a copy between the steps of an
// operation on it, or a run that is killed midway (a compaction whose tool runs,
// a report's pages being kept, a file being written) and waits to be killed.
#include "KV.Data.FBEFix.h"
#include "KV.IO.Manutencao.h"
#include "KV.IO.Seguro.h"
#include "KV.Report.Spool.h"
#include "LW.RecuperacaoBanco.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

namespace {
void diz(const QString &texto) {
  std::printf("%s\n", texto.toLocal8Bit().constData());
  std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  const QString modo = args.value(0);
  if (modo == QLatin1String("limpar") && args.size() == 2) {
    for (const QString &nome : TLWRecuperacaoBanco::RemoverSobras(args.at(1)))
      diz(nome);
    return 0;
  }
  if (modo == QLatin1String("compactar") && args.size() == 3) {
    TKVFBEFix fix;
    fix.SetGBakPath(args.at(2));
    try {
      fix.Compactar(args.at(1));
    } catch (...) {
    }
    return 0;
  }
  if (modo == QLatin1String("travar") && args.size() == 2) {
    // An operation in steps of this copy, between its steps until a line comes on the input.
    const TKVTrava trava(args.at(1));
    diz(QStringLiteral("travado"));
    char linha[16];
    std::fgets(linha, sizeof linha, stdin);
    return 0;
  }
  if (modo == QLatin1String("relatorio")) {
    const TKVReportSpool spool;
    diz(spool.FileName());
    for (;;)
      ::pause();
  }
  if (modo == QLatin1String("gravar") && args.size() == 2) {
    TKVSaveFile arquivo(args.at(1));
    if (!arquivo.Abrir() || !arquivo.Gravar("metade") || !arquivo.Descarregar())
      return 3;
    diz(arquivo.fileName());
    for (;;)
      ::pause();
  }
  return 2;
}

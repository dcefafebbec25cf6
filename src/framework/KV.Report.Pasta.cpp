#include "KV.Report.Pasta.h"

namespace {
struct TEstado
{
    KVReportPasta::TArmazem Armazem;
    QString DaExecucao;   // without a store
};

TEstado& Estado()
{
    static TEstado estado;
    return estado;
}
} // namespace

void KVReportPasta::SetArmazem(TArmazem armazem) { Estado().Armazem = std::move(armazem); }

QString KVReportPasta::Ultima()
{
    const TEstado& e = Estado();
    return e.Armazem.Ler ? e.Armazem.Ler() : e.DaExecucao;
}

void KVReportPasta::Guardar(const QString& pasta)
{
    TEstado& e = Estado();
    if (e.Armazem.Gravar)
        e.Armazem.Gravar(pasta);
    else
        e.DaExecucao = pasta;
}

/*
 * Reads and writes the remembered import settings through TOpcaoDAL, which is built anew from the
 * pair for each call. Writes go through Guardar, which turns an exception into a log line and a
 * false; reads are not wrapped, so their exceptions reach the caller.
 */
#include "Processo.Opcao.h"

#include <QDebug>
#include <functional>
#include <exception>

#include "Opcao.Entity.h"
#include "Processo.Comum.h"

namespace KVProcessoOpcao {

namespace {

bool Guardar(const char* oque, const std::function<void()>& gravar)
{
    try {
        gravar();
        return true;
    } catch (const std::exception& e) {
        qWarning() << "Opcao:" << oque << e.what();
    }
    return false;
}

} // namespace

TFormatoMovimento FormatoDoTexto(const QString& texto)
{
    // Blanks around the text and its case are ignored, so " sbx " reads as SBX.
    return texto.trimmed().compare(QLatin1String("SBX"), Qt::CaseInsensitive) == 0 ? TFormatoMovimento::SBX
                                                                                     : TFormatoMovimento::CSV;
}

QString TextoDoFormato(TFormatoMovimento formato)
{
    return formato == TFormatoMovimento::SBX ? QStringLiteral("SBX") : QStringLiteral("CSV");
}

bool PodeGuardar(const QString& caminho)
{
    // The length is that of the untrimmed text; the writers here trim before they call.
    return !caminho.trimmed().isEmpty() && caminho.size() <= kTamanhoCaminho;
}

TUltimoMovimento LerUltimoMovimento(const TParTrabalho& par)
{
    TUltimoMovimento u;
    TOpcaoModel m;
    if (TOpcaoDAL(par).Find(par.Operadora, par.Competencia, m)) {
        // Runs only when a row was found; otherwise u keeps its defaults, an empty name and CSV.
        u.Arquivo = m.ULTIMO_ARQUIVO_MOVIMENTO;
        u.Formato = FormatoDoTexto(m.ULTIMO_FORMATO_IMPORTADO);
    }
    return u;
}

bool GravarUltimoMovimento(const TParTrabalho& par, TFormatoMovimento formato, const QString& arquivo)
{
    TOpcaoModel m;
    m.ID_Operadora = par.Operadora;
    m.ID_Trimestre = par.Competencia;
    m.ULTIMO_FORMATO_IMPORTADO = TextoDoFormato(formato);
    m.ULTIMO_ARQUIVO_MOVIMENTO = arquivo.trimmed();
    // The format is stored before the path is checked: with a path of 300 characters the new
    // format is kept, the old path stays and the result is false.
    const bool formatoGravado = Guardar("formato", [&] { TOpcaoDAL(par).AtualizaUltimoFormatoImportadoMov(m); });
    if (!PodeGuardar(m.ULTIMO_ARQUIVO_MOVIMENTO))
        return false;
    // Guardar stands on the left of the && so that the path is still written when the format
    // failed.
    return Guardar("arquivo de movimento", [&] { TOpcaoDAL(par).AtualizaUltimoArquivoMovimento(m); }) && formatoGravado;
}

QString LerUltimoArquivoRPX(const TParTrabalho& par)
{
    return TOpcaoDAL(par).GetUltimoArquivoRPX();
}

bool GravarUltimoArquivoRPX(const TParTrabalho& par, const QString& arquivo)
{
    const QString nome = arquivo.trimmed();
    return PodeGuardar(nome) && Guardar("arquivo RPX", [&] { TOpcaoDAL(par).SetUltimoArquivoRPX(nome); });
}

} // namespace KVProcessoOpcao

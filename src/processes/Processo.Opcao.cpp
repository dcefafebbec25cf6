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
    return texto.trimmed().compare(QLatin1String("SBX"), Qt::CaseInsensitive) == 0 ? TFormatoMovimento::SBX
                                                                                     : TFormatoMovimento::CSV;
}

QString TextoDoFormato(TFormatoMovimento formato)
{
    return formato == TFormatoMovimento::SBX ? QStringLiteral("SBX") : QStringLiteral("CSV");
}

bool PodeGuardar(const QString& caminho)
{
    return !caminho.trimmed().isEmpty() && caminho.size() <= kTamanhoCaminho;
}

TUltimoMovimento LerUltimoMovimento()
{
    TUltimoMovimento u;
    TOpcaoModel m;
    if (TOpcaoDAL().Find(KVProcesso::Variavel(QStringLiteral("id_operadora")),
                         KVProcesso::Variavel(QStringLiteral("id_trimestre")), m)) {
        u.Arquivo = m.ULTIMO_ARQUIVO_MOVIMENTO;
        u.Formato = FormatoDoTexto(m.ULTIMO_FORMATO_IMPORTADO);
    }
    return u;
}

bool GravarUltimoMovimento(TFormatoMovimento formato, const QString& arquivo)
{
    TOpcaoModel m;
    m.ID_Operadora = KVProcesso::Variavel(QStringLiteral("id_operadora"));
    m.ID_Trimestre = KVProcesso::Variavel(QStringLiteral("id_trimestre"));
    m.ULTIMO_FORMATO_IMPORTADO = TextoDoFormato(formato);
    m.ULTIMO_ARQUIVO_MOVIMENTO = arquivo.trimmed();
    const bool formatoGravado = Guardar("formato", [&] { TOpcaoDAL().AtualizaUltimoFormatoImportadoMov(m); });
    if (!PodeGuardar(m.ULTIMO_ARQUIVO_MOVIMENTO))
        return false;
    return Guardar("arquivo de movimento", [&] { TOpcaoDAL().AtualizaUltimoArquivoMovimento(m); }) && formatoGravado;
}

QString LerUltimoArquivoRPX()
{
    return TOpcaoDAL().GetUltimoArquivoRPX();
}

bool GravarUltimoArquivoRPX(const QString& arquivo)
{
    const QString nome = arquivo.trimmed();
    return PodeGuardar(nome) && Guardar("arquivo RPX", [&] { TOpcaoDAL().SetUltimoArquivoRPX(nome); });
}

} // namespace KVProcessoOpcao

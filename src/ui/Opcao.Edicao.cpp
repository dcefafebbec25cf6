#include "Opcao.Edicao.h"

#include "KV.System.Strings.h"
#include "Opcao.Entity.h"

#include <QDir>
#include <QStandardPaths>

TOpcaoModel TOpcaoEdicao::Carregar(const TParTrabalho& par)
{
    const QString& operadora = par.Operadora;
    const QString& trimestre = par.Competencia;
    TOpcaoModel opcao;
    if (!TOpcaoDAL(par).Find(operadora, trimestre, opcao)) {
        opcao = TOpcaoModel();
        opcao.ID_Operadora = operadora;
        opcao.ID_Trimestre = trimestre;
        opcao.OpcaoID = 1;
        opcao.PASTA_XML = PastaXMLPadrao();
        opcao.ENVIAR_XML_SEM_VALIDAR = QStringLiteral("N");
    }
    // The selection dialog stores the pair's row without a folder: it is offered the default too.
    if (KVString::Empty(opcao.PASTA_XML))
        opcao.PASTA_XML = PastaXMLPadrao();
    for (QString* chave : {&opcao.ENVIAR_XML_SEM_VALIDAR, &opcao.HabilitarSMTP, &opcao.UtilizarProxy})
        if (KVString::Empty(*chave))
            *chave = QStringLiteral("N");
    // The critique rules report the IN 55 fill rules as errors when nothing is chosen: the list
    // shows that choice, and OK stores it.
    if (KVString::Empty(opcao.IN55TipoAlerta))
        opcao.IN55TipoAlerta = QStringLiteral("E");
    return opcao;
}

QString TOpcaoEdicao::PastaXMLPadrao()
{
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (pasta.isEmpty())
        pasta = QDir::homePath();
    QDir().mkpath(pasta);
    return QDir::toNativeSeparators(QDir::cleanPath(pasta)) + QDir::separator();
}

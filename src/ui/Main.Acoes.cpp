#include "Main.Acoes.h"

#include "Dominio.Types.h"

#include <QSet>

namespace {
QList<TMainAcao> buildList()
{
    // Each command has a picture of its own; the three imports and deletions are told apart.
    return {
        {"alNovo", "&Novo...", "Arquivo", "Ctrl+N", "KV_FILENEW16"},
        {"alAbrir", "&Abrir...", "Arquivo", "Ctrl+A", "KV_FILEOPEN16"},
        {"alFechar", "&Fechar", "Arquivo", "", "KV_FILECLOSE16"},
        {"alSalvarComo", "Salvar Como...", "", "", "KV_FILESAVEAS16"},
        {"alSair", "Sair", "Arquivo", "Alt+F4", "KV_EXIT16"},
        {"alSelecionarCompetencia", "Selecionar Operadora e Competência...", "Movimento", "", "LW_OPSCOMPETENCIA16"},
        {"alValidarDados", "Validar o Movimento...", "Movimento", "", "LW_VALIDADADOS16"},
        {"alGerarXML", "Gerar o arquivo XML...", "Movimento", "", "KV_EXPORTXMLFILE16"},
        {"alValidarBeneficiario", "Validar os Beneficiários...", "Movimento", "", "DOVRIN_VALIDATBENEFICIARIO16"},
        {"alValidarArquivoConferencia", "Validar dados Arquivo de Conferência...", "Movimento", "",
         "DOVRIN_VALIDATBENEFICIARIOANS16"},
        {"alValidarDivergencia", "Comparar Beneficiários x Arquivo de Conferência...", "Movimento", "",
         "DOVRIN_COMPARA16"},
        {"alImportarMovimento", "Importar Movimento...", "Dados", "", "KV_FILEIMPORT16"},
        {"alImportarBeneficiario", "Importar Beneficiários...", "Dados", "", "DOVRIN_IMPORTABENEFICIARIO16"},
        {"alImportarArquivoConferencia", "Importar Arquivo de Conferência...", "Dados", "", "KV_IMPORTXMLFILE16"},
        {"alImportaPlano", "Importar Planos...", "Dados", "", "DOVRIN_IMPORTAPLANO16"},
        {"alExcluirMovimento", "Excluir Movimento...", "Dados", "", "KV_TRASH16"},
        {"alExcluirBeneficiario", "Excluir os Beneficiários...", "", "", "DOVRIN_EXCLUIBENEFICIARIO16"},
        {"alExcluirBeneficiarioANS", "Excluir Arquivo de Conferência", "", "", "DOVRIN_EXCLUIBENEFICIARIOANS16"},
        {"alRelDemonstrativoPeriodo", "Demonstrativo do Período...", "Relatorio", "", "KV_REPORT16"},
        {"alBackup", "Backup", "Ferramenta", "", "KV_BACKUP16"},
        {"alBackupFazer", "Fazer Backup...", "Ferramenta", "", "KV_DATABASEBACKUP16"},
        {"alBackupRestaurar", "Restaurar Backup...", "Ferramenta", "", "KV_DatabaseRestore16"},
        {"alBackupConfigurar", "Configurar Backup...", "Ferramenta", "", "KV_CONFIGURE16"},
        {"alManutencaoBD", "Manutenção de Banco de Dados...", "", "", "KV_DATABASEREPAIR16"},
        {"alCalculadora", "Calculadora", "", "", "KV_CALCULATOR16"},
        {"alOpcao", "&Opções...", "Ferramenta", "", "KV_OPTIONS16"},
        {"alAjuda", "Ajuda", "Ajuda", "F1", "KV_HELP16"},
        {"alFaleConosco", "Fa&le conosco", "Ajuda", "", "KV_CONTACT16"},
        {"alSuporteRemoto", "Suporte &Remoto...", "Ajuda", "", "KV_SUPPORT16"},
        {"alSobre", "&Sobre", "Ajuda", "", "KV_ABOUT16"},
    };
}
} // namespace

const QList<TMainAcao>& TMainAcoes::Lista()
{
    static const QList<TMainAcao> list = buildList();
    return list;
}

const TMainAcao* TMainAcoes::Acao(const QString& nome)
{
    for (const TMainAcao& a : Lista())
        if (a.Nome == nome)
            return &a;
    return nullptr;
}

QMap<QString, bool> TMainAcoes::Habilitar(bool aberto, bool selecionado, bool conectado)
{
    static const QSet<QString> porCategoria = {"Ferramenta", "Relatorio", "Dados"};
    static const QSet<QString> comBanco = {"alFechar", "alSelecionarCompetencia", "alSalvarComo"};
    static const QSet<QString> comConexao = {"alBackup", "alBackupRestaurar"};
    static const QSet<QString> comPar = {"alValidarDados",        "alGerarXML",           "alImportarMovimento",
                                         "alExcluirMovimento",    "alExcluirBeneficiario", "alExcluirBeneficiarioANS",
                                         "alValidarBeneficiario", "alValidarDivergencia", "alValidarArquivoConferencia"};
    QMap<QString, bool> result;
    for (const TMainAcao& a : Lista()) {
        bool enabled = true;
        if (porCategoria.contains(a.Categoria))
            enabled = selecionado;
        if (comBanco.contains(a.Nome))
            enabled = aberto;
        if (comConexao.contains(a.Nome))
            enabled = conectado;
        if (comPar.contains(a.Nome))
            enabled = selecionado;
        result.insert(a.Nome, enabled);
    }
    return result;
}

const QList<TMainJanela>& TMainAcoes::Janelas()
{
    using R = TMainReleitura;
    const auto origem = [](TOrigemBeneficiario o) { return QVariantMap{{QStringLiteral("Origem"), int(o)}}; };
    static const QList<TMainJanela> janelas = {
        {QStringLiteral("alValidarDados"), QStringLiteral("TfrmValidaMovimento"), {}, R::Sempre},
        {QStringLiteral("alGerarXML"), QStringLiteral("TfrmGeraEnviaXML"), {}, R::Sempre},
        {QStringLiteral("alValidarBeneficiario"), QStringLiteral("TFrmValidaBeneficiario"), origem(obOPS), R::Sempre},
        {QStringLiteral("alValidarArquivoConferencia"), QStringLiteral("TFrmValidaBeneficiario"), origem(obANS),
         R::Sempre},
        {QStringLiteral("alValidarDivergencia"), QStringLiteral("TfrmCompara"),
         {{QStringLiteral("TipoValidacao"), QStringLiteral("tvTotal")}, {QStringLiteral("Origem"), int(obOPS)}},
         R::Sempre},
        {QStringLiteral("alImportarMovimento"), QStringLiteral("TfrmImportaMovimento"), {}, R::MovimentoAoConfirmar,
         true},
        {QStringLiteral("alImportarBeneficiario"), QStringLiteral("TfrmImportaBeneficiario"), origem(obOPS),
         R::Nenhuma},
        {QStringLiteral("alImportarArquivoConferencia"), QStringLiteral("TfrmImportaArqConferencia"), origem(obANS),
         R::AoConfirmar},
        {QStringLiteral("alImportaPlano"), QStringLiteral("TfrmImportaPlano"), {}, R::Nenhuma},
        {QStringLiteral("alExcluirMovimento"), QStringLiteral("TfrmExcluiTodoMovimento"), {}, R::AoConfirmar},
        {QStringLiteral("alOpcao"), QStringLiteral("TfrmOpcao"), {}, R::AoConfirmar},
    };
    return janelas;
}

const TMainJanela* TMainAcoes::Janela(const QString& acao)
{
    for (const TMainJanela& j : Janelas())
        if (j.Acao == acao)
            return &j;
    return nullptr;
}

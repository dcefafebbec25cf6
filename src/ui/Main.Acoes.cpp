#include "Main.Acoes.h"

#include <QSet>

namespace {
QList<TMainAcao> buildList()
{
    // Disponivel false: the screen behind the command is not part of this build yet. Each
    // command has a picture of its own; the three imports and deletions are told apart.
    return {
        {"alNovo", "&Novo...", "Arquivo", "Ctrl+N", "KV_FILENEW16", true},
        {"alAbrir", "&Abrir...", "Arquivo", "Ctrl+A", "KV_FILEOPEN16", true},
        {"alFechar", "&Fechar", "Arquivo", "", "KV_FILECLOSE16", true},
        {"alSalvarComo", "Salvar Como...", "", "", "KV_FILESAVEAS16", true},
        {"alSair", "Sair", "Arquivo", "Alt+F4", "KV_EXIT16", true},
        {"alSelecionarCompetencia", "Selecionar Operadora e Competência...", "Movimento", "", "LW_OPSCOMPETENCIA16", true},
        {"alValidarDados", "Validar o Movimento...", "Movimento", "", "LW_VALIDADADOS16", true},
        {"alGerarXML", "Gerar o arquivo XML...", "Movimento", "", "KV_EXPORTXMLFILE16", true},
        {"alValidarBeneficiario", "Validar os Beneficiários...", "Movimento", "", "DOVRIN_VALIDATBENEFICIARIO16", true},
        {"alValidarArquivoConferencia", "Validar dados Arquivo de Conferência...", "Movimento", "",
         "DOVRIN_VALIDATBENEFICIARIOANS16", true},
        {"alValidarDivergencia", "Comparar Beneficiários x Arquivo de Conferência...", "Movimento", "",
         "DOVRIN_COMPARA16", true},
        {"alImportarMovimento", "Importar Movimento...", "Dados", "", "KV_FILEIMPORT16", false},
        {"alImportarBeneficiario", "Importar Beneficiários...", "Dados", "", "DOVRIN_IMPORTABENEFICIARIO16", false},
        {"alImportarArquivoConferencia", "Importar Arquivo de Conferência...", "Dados", "", "KV_IMPORTXMLFILE16", false},
        {"alImportaPlano", "Importar Planos...", "Dados", "", "DOVRIN_IMPORTAPLANO16", false},
        {"alExcluirMovimento", "Excluir Movimento...", "Dados", "", "KV_TRASH16", true},
        {"alExcluirBeneficiario", "Excluir os Beneficiários...", "", "", "DOVRIN_EXCLUIBENEFICIARIO16", true},
        {"alExcluirBeneficiarioANS", "Excluir Arquivo de Conferência", "", "", "DOVRIN_EXCLUIBENEFICIARIOANS16", true},
        {"alRelDemonstrativoPeriodo", "Demonstrativo do Período...", "Relatorio", "", "KV_REPORT16", true},
        {"alBackup", "Backup", "Ferramenta", "", "KV_BACKUP16", true},
        {"alBackupFazer", "Fazer Backup...", "Ferramenta", "", "KV_DATABASEBACKUP16", true},
        {"alBackupRestaurar", "Restaurar Backup...", "Ferramenta", "", "KV_DatabaseRestore16", true},
        {"alBackupConfigurar", "Configurar Backup...", "Ferramenta", "", "KV_CONFIGURE16", true},
        {"alManutencaoBD", "Manutenção de Banco de Dados...", "", "", "KV_DATABASEREPAIR16", true},
        {"alCalculadora", "Calculadora", "", "", "KV_CALCULATOR16", true},
        {"alOpcao", "&Opções...", "Ferramenta", "", "KV_OPTIONS16", true},
        {"alAjuda", "Ajuda", "Ajuda", "F1", "KV_HELP16", true},
        {"alFaleConosco", "Fa&le conosco", "Ajuda", "", "KV_CONTACT16", true},
        {"alSuporteRemoto", "Suporte &Remoto...", "Ajuda", "", "KV_SUPPORT16", true},
        {"alSobre", "&Sobre", "Ajuda", "", "KV_ABOUT16", true},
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
    static const QList<TMainJanela> janelas = {
        {QStringLiteral("alValidarDados"), QStringLiteral("TfrmValidaMovimento"), {}},
        {QStringLiteral("alGerarXML"), QStringLiteral("TfrmGeraEnviaXML"), {}},
        {QStringLiteral("alValidarBeneficiario"), QStringLiteral("TFrmValidaBeneficiario"), {{QStringLiteral("Origem"), 0}}},
        {QStringLiteral("alValidarArquivoConferencia"), QStringLiteral("TFrmValidaBeneficiario"),
         {{QStringLiteral("Origem"), 1}}},
        {QStringLiteral("alValidarDivergencia"), QStringLiteral("TfrmCompara"),
         {{QStringLiteral("TipoValidacao"), QStringLiteral("tvTotal")}, {QStringLiteral("Origem"), 0}}},
    };
    return janelas;
}

QMap<QString, bool> TMainAcoes::HabilitarDisponiveis(bool aberto, bool selecionado, bool conectado)
{
    QMap<QString, bool> result = Habilitar(aberto, selecionado, conectado);
    for (const TMainAcao& a : Lista())
        if (!a.Disponivel)
            result[a.Nome] = false;
    return result;
}

/*
 * Holds the fixed table of the main window's commands and works out which of them are enabled. The
 * table is converted to Qt strings once, on the first call of Lista, and both Acao and Habilitar
 * read that list. A command's position in the table must equal its enum value, because Acao uses
 * the value as an index. Habilitar starts from enabled and lets the category, then the sets of
 * single commands, replace that answer.
 */
#include "Main.Acoes.h"

#include <QSet>

#include <array>

namespace {

// Holds plain pointers so that the whole table can be a compile-time constant; buildList makes the
// QString copies that the rest of the program uses.
struct TDefinicao
{
    TMainComando Id;
    const char* Nome;
    const char* Caption;
    const char* Categoria;
    const char* Atalho;
    const char* Imagem;
};

using C = TMainComando;
// Each command has a picture of its own; the three imports and deletions are told apart.
constexpr std::array<TDefinicao, std::size_t(C::Quantidade)> kAcoes{{
    {C::Novo, "alNovo", "&Novo...", "Arquivo", "Ctrl+N", "KV_FILENEW16"},
    {C::Abrir, "alAbrir", "&Abrir...", "Arquivo", "Ctrl+A", "KV_FILEOPEN16"},
    {C::Fechar, "alFechar", "&Fechar", "Arquivo", "", "KV_FILECLOSE16"},
    {C::SalvarComo, "alSalvarComo", "Salvar Como...", "", "", "KV_FILESAVEAS16"},
    {C::Sair, "alSair", "Sair", "Arquivo", "Alt+F4", "KV_EXIT16"},
    {C::SelecionarCompetencia, "alSelecionarCompetencia", "Selecionar Operadora e Competência...", "Movimento", "", "LW_OPSCOMPETENCIA16"},
    {C::ValidarDados, "alValidarDados", "Validar o Movimento...", "Movimento", "", "LW_VALIDADADOS16"},
    {C::GerarXML, "alGerarXML", "Gerar o arquivo XML...", "Movimento", "", "KV_EXPORTXMLFILE16"},
    {C::ValidarBeneficiario, "alValidarBeneficiario", "Validar os Beneficiários...", "Movimento", "", "DOVRIN_VALIDATBENEFICIARIO16"},
    {C::ValidarArquivoConferencia, "alValidarArquivoConferencia", "Validar dados Arquivo de Conferência...", "Movimento", "",
     "DOVRIN_VALIDATBENEFICIARIOANS16"},
    {C::ValidarDivergencia, "alValidarDivergencia", "Comparar Beneficiários x Arquivo de Conferência...", "Movimento", "",
     "DOVRIN_COMPARA16"},
    {C::ImportarMovimento, "alImportarMovimento", "Importar Movimento...", "Dados", "", "KV_FILEIMPORT16"},
    {C::ImportarBeneficiario, "alImportarBeneficiario", "Importar Beneficiários...", "Dados", "", "DOVRIN_IMPORTABENEFICIARIO16"},
    {C::ImportarArquivoConferencia, "alImportarArquivoConferencia", "Importar Arquivo de Conferência...", "Dados", "", "KV_IMPORTXMLFILE16"},
    {C::ImportaPlano, "alImportaPlano", "Importar Planos...", "Dados", "", "DOVRIN_IMPORTAPLANO16"},
    {C::ExcluirMovimento, "alExcluirMovimento", "Excluir Movimento...", "Dados", "", "KV_TRASH16"},
    {C::ExcluirBeneficiario, "alExcluirBeneficiario", "Excluir os Beneficiários...", "", "", "DOVRIN_EXCLUIBENEFICIARIO16"},
    {C::ExcluirBeneficiarioANS, "alExcluirBeneficiarioANS", "Excluir Arquivo de Conferência", "", "", "DOVRIN_EXCLUIBENEFICIARIOANS16"},
    {C::RelDemonstrativoPeriodo, "alRelDemonstrativoPeriodo", "Demonstrativo do Período...", "Relatorio", "", "KV_REPORT16"},
    {C::Backup, "alBackup", "Backup", "Ferramenta", "", "KV_BACKUP16"},
    {C::BackupFazer, "alBackupFazer", "Fazer Backup...", "Ferramenta", "", "KV_DATABASEBACKUP16"},
    {C::BackupRestaurar, "alBackupRestaurar", "Restaurar Backup...", "Ferramenta", "", "KV_DatabaseRestore16"},
    {C::BackupConfigurar, "alBackupConfigurar", "Configurar Backup...", "Ferramenta", "", "KV_CONFIGURE16"},
    {C::ManutencaoBD, "alManutencaoBD", "Manutenção de Banco de Dados...", "", "", "KV_DATABASEREPAIR16"},
    {C::Calculadora, "alCalculadora", "Calculadora", "", "", "KV_CALCULATOR16"},
    {C::Opcao, "alOpcao", "&Opções...", "Ferramenta", "", "KV_OPTIONS16"},
    {C::Ajuda, "alAjuda", "Ajuda", "Ajuda", "F1", "KV_HELP16"},
    {C::FaleConosco, "alFaleConosco", "Fa&le conosco", "Ajuda", "", "KV_CONTACT16"},
    {C::SuporteRemoto, "alSuporteRemoto", "Suporte &Remoto...", "Ajuda", "", "KV_SUPPORT16"},
    {C::Sobre, "alSobre", "&Sobre", "Ajuda", "", "KV_ABOUT16"},
}};
// The array type alone would accept too few rows and fill the rest with zeroes, that is Id Novo
// and null texts. A new command needs its enum value and its row at the same position.
static_assert(KVAcoesCompletas(kAcoes));

QList<TMainAcao> buildList()
{
    QList<TMainAcao> list;
    // The captions hold accented letters and are read as UTF-8; the other texts are plain ASCII,
    // for which Latin-1 gives the same result.
    for (const TDefinicao& d : kAcoes)
        list.append({d.Id, QString::fromLatin1(d.Nome), QString::fromUtf8(d.Caption), QString::fromLatin1(d.Categoria),
                     QString::fromLatin1(d.Atalho), QString::fromLatin1(d.Imagem)});
    return list;
}

} // namespace

const QList<TMainAcao>& TMainAcoes::Lista()
{
    // Built once and kept until the program ends, so the references that Lista and Acao return
    // stay valid.
    static const QList<TMainAcao> list = buildList();
    return list;
}

// Quantidade is the number of commands and not one of them, so passing it would index past the
// end.
const TMainAcao& TMainAcoes::Acao(TMainComando comando) { return Lista().at(qsizetype(comando)); }

// Each test below replaces the earlier answer instead of combining with it, so their order
// matters: a set of single commands overrides the category. Commands that no test names, such as
// Novo, Calculadora and Sobre, stay enabled in every state.
QMap<TMainComando, bool> TMainAcoes::Habilitar(bool aberto, bool selecionado, bool conectado)
{
    // Matched against the table's Categoria letter by letter, so a category renamed there must be
    // renamed here, or its commands would stay enabled without a working pair.
    static const QSet<QString> porCategoria = {"Ferramenta", "Relatorio", "Dados"};
    static const QSet<C> comBanco = {C::Fechar, C::SelecionarCompetencia, C::SalvarComo};
    static const QSet<C> comConexao = {C::Backup, C::BackupRestaurar};
    // Needed for commands whose category is "Movimento" or empty, which the category test leaves
    // enabled. The two from "Dados" already get the same answer from their category.
    static const QSet<C> comPar = {C::ValidarDados,         C::GerarXML,             C::ImportarMovimento,
                                   C::ExcluirMovimento,     C::ExcluirBeneficiario,  C::ExcluirBeneficiarioANS,
                                   C::ValidarBeneficiario,  C::ValidarDivergencia,   C::ValidarArquivoConferencia};
    QMap<TMainComando, bool> result;
    for (const TMainAcao& a : Lista()) {
        bool enabled = true;
        if (porCategoria.contains(a.Categoria))
            enabled = selecionado;
        if (comBanco.contains(a.Id))
            enabled = aberto;
        // Backup and BackupRestaurar belong to "Ferramenta" but must not wait for a working pair.
        // With selecionado false and conectado true they are enabled, while BackupFazer, in the
        // same category, stays disabled.
        if (comConexao.contains(a.Id))
            enabled = conectado;
        if (comPar.contains(a.Id))
            enabled = selecionado;
        result.insert(a.Id, enabled);
    }
    return result;
}

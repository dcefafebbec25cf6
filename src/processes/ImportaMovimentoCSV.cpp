/*
 * Splits each line of a delimited movement file under the layout its first value names, checks it,
 * and hands it on as a filled movement to be stored or rejected. The reader half holds one layout
 * at a time and switches it when the kind changes, so splitting and checking depend on which
 * layout is loaded. The import half supplies the steps of a run: Abrir builds the run's state,
 * LerRegistro fetches a line, GravarRegistro takes that line to its outcome, and Encerrar drops
 * the state. One line buffer and one model serve the whole run.
 */
#include "ImportaMovimentoCSV.h"

#include <QFileInfo>

#include "KV.Entity.Pattern.h"
#include "KV.Gravador.Modelo.h"
#include "KV.TextFile.h"
#include "Movimento.Entity.h"

namespace {

// The kind of a line: its first value, one digit 1 to 5.
int TipoDe(const QStringList& valores)
{
    // Blanks around the value are ignored: " 3 " gives 3, while "12", "6", "x" and a line without
    // values give 0.
    const QString primeiro = valores.isEmpty() ? QString() : valores.first().trimmed();
    if (primeiro.size() != 1 || primeiro.front() < QLatin1Char('1') || primeiro.front() > QLatin1Char('5'))
        return 0;
    return primeiro.front().unicode() - '0';
}

} // namespace

TLeitorMovimentoCSV::TLeitorMovimentoCSV(bool primeiraLinhaCabecalho) : FLeitor(primeiraLinhaCabecalho) {}

const QStringList& TLeitorMovimentoCSV::Layout(int tipo)
{
    static const QStringList layouts[5] = {
        TMovimentoBLL::GetLayoutImportacaoInclusao(), TMovimentoBLL::GetLayoutImportacaoAlteracao(),
        TMovimentoBLL::GetLayoutimportacaoMudContratual(), TMovimentoBLL::GetLayoutimportacaoCancelamento(),
        TMovimentoBLL::GetLayoutimportacaoReativacao()};
    // The index is clamped, so a kind outside the range still gets a list: 0 takes the first, 9
    // the last.
    return layouts[qBound(1, tipo, 5) - 1];
}

void TLeitorMovimentoCSV::UsarLayout(int tipo)
{
    // The column definitions are rebuilt only when the kind changes; Proxima and Checar both rely
    // on FTipoLayout naming the layout the reader really holds.
    if (tipo == FTipoLayout)
        return;
    TMovimentoModel modelo;
    FLeitor.Arquivo().FillTextFieldDef(modelo.GetFieldList(), Layout(tipo));
    FLeitor.Arquivo().NameRecordsBy({QStringLiteral("ID_BENEFICIARIO"), QStringLiteral("CCO")}, QStringLiteral("NOME"));
    FTipoLayout = tipo;
}

std::optional<TLinhaMovimentoCSV> TLeitorMovimentoCSV::Proxima()
{
    TLinhaMovimentoCSV linha;
    if (!Proxima(linha))
        return std::nullopt;
    return linha;
}

bool TLeitorMovimentoCSV::Proxima(TLinhaMovimentoCSV& linha)
{
    if (!FLeitor.Proxima(linha))
        return false;
    // The kind is the first value; the values are split again under the kind's own layout,
    // which decides how many there are.
    linha.Tipo = TipoDe(linha.Valores);
    // A line of kind 0 stays split under whatever layout was loaded before it; Checar rejects it
    // later.
    if (linha.Tipo > 0 && linha.Tipo != FTipoLayout) {
        UsarLayout(linha.Tipo);
        FLeitor.Separar(linha);
    }
    return true;
}

bool TLeitorMovimentoCSV::Checar(TLinhaMovimentoCSV& linha)
{
    // The alerts belong to the last line checked, so they must be read before the next call.
    FAlertas.Clear();
    if (!linha.Critica.isEmpty()) {
        FAlertas.AddError(linha.Critica);
        return false;
    }
    const QString numero = QString::number(linha.Numero);
    TKVDelimitedTextFile& arquivo = FLeitor.Arquivo();
    if (linha.Tipo == 0) {
        // Every kind's layout starts with the kind: a control character there is said as such.
        UsarLayout(1);
        if (!arquivo.CheckControlCharacters(linha.Valores.mid(0, 1), arquivo.fieldDefs())) {
            FAlertas.AddAlertList(&arquivo.GetAlertList());
            return false;
        }
        const QString primeiro = linha.Valores.isEmpty() ? QString() : linha.Valores.first().trimmed();
        FAlertas.AddError(QStringLiteral("A linha ") + numero
                          + QStringLiteral(" não começa por um tipo de movimento válido (1 a 5): \"") + primeiro.left(20)
                          + QLatin1Char('"'));
        return false;
    }
    UsarLayout(linha.Tipo);
    // Kinds 1 to 3 end with the CAEPF, which older files leave out.
    const int esperado = static_cast<int>(Layout(linha.Tipo).size());
    const int encontrado = static_cast<int>(linha.Valores.size());
    // With a layout of 40 names, kinds 1 to 3 pass with 40 or 39 values, kinds 4 and 5 with 40
    // alone.
    if (encontrado != esperado && !(linha.Tipo <= 3 && encontrado == esperado - 1)) {
        FAlertas.AddError(QStringLiteral("A linha ") + numero + QStringLiteral(" deveria ter ") + QString::number(esperado)
                          + QStringLiteral(" campos, porém contém ") + QString::number(encontrado));
        return false;
    }
    TTextFieldDef definicoes;
    // Cut to the number of values found, so that a line without its last value is validated
    // against just the columns it has.
    definicoes.Fields = arquivo.fieldDefs().Fields.mid(0, encontrado);
    if (!arquivo.Validate(linha.Valores, definicoes)) {
        FAlertas.AddAlertList(&arquivo.GetAlertList());
        return false;
    }
    // Kinds 2 to 5 name their beneficiary by the CCO: cut to its column, a longer one would name
    // another beneficiary.
    if (linha.Tipo >= 2) {
        const QString cco = linha.Valores.at(1).trimmed();
        const int largura = definicoes.Fields.at(1).FieldLen;
        // A column with no positive length sets no limit here.
        if (largura > 0 && cco.size() > largura) {
            FAlertas.AddError(QStringLiteral("O campo CCO contém ") + QString::number(cco.size())
                              + QStringLiteral(" caracteres; o máximo é ") + QString::number(largura)
                              + QStringLiteral(".\r\nValor informado: ") + cco);
            return false;
        }
    }
    return true;
}

// The file of a run and the movement under way.
struct TImportaMovimentoCSV::TLeitura
{
    TLeitura(bool cabecalho, const TParTrabalho& par) : Leitor(cabecalho), Movimento(par) {}

    TLeitorMovimentoCSV Leitor;
    std::optional<TLinhaMovimentoCSV> Linha;
    TMovimento Movimento;
    int Numero = 0;
};

TImportaMovimentoCSV::TImportaMovimentoCSV(TParTrabalho par, TFabricaMotor fabrica)
    : TImportaMovimento(std::move(par), std::move(fabrica))
{
}

TImportaMovimentoCSV::~TImportaMovimentoCSV() = default;

bool TImportaMovimentoCSV::Executar(const QString& nomeArquivo)
{
    // Posicao reports a percentage, so the scale ends at 100.
    FSubjectInfo.Max = 100;
    return Importar(nomeArquivo);
}

bool TImportaMovimentoCSV::Abrir(const QString& nomeArquivo)
{
    FLeitura = std::make_unique<TLeitura>(FPrimeiraLinhaCabecalho, Par());
    return FLeitura->Leitor.Abrir(nomeArquivo) || Falhar(FLeitura->Leitor.ErroAbertura());
}

bool TImportaMovimentoCSV::LerRegistro()
{
    // The line before lends its strings to the next one.
    if (!FLeitura->Linha)
        FLeitura->Linha.emplace();
    if (!FLeitura->Leitor.Proxima(*FLeitura->Linha)) {
        FLeitura->Linha.reset();
        return false;
    }
    // Kept apart from Linha, which is emptied at the end of the file, so Onde and TextoProgresso
    // can still show the last line read.
    FLeitura->Numero = FLeitura->Linha->Numero;
    return true;
}

void TImportaMovimentoCSV::GravarRegistro()
{
    TLinhaMovimentoCSV& linha = *FLeitura->Linha;
    TMovimento& movimento = FLeitura->Movimento;
    TMovimentoModel& model = movimento.model();
    // The model still holds the previous line's movement; without this, a column that the new
    // kind's layout lacks would carry the old value over.
    movimento.BLL().Clear(model);
    model.MovimentoID = TomarID();   // a rejected line uses up its id too
    // Set before the check so that a rejected line keeps its kind; with kind 0 the field stays as
    // Clear left it.
    if (linha.Tipo > 0)
        model.ID_TIPO_MOVIMENTO = QString::number(linha.Tipo);
    Identificar(model);
    TLeitorMovimentoCSV& leitor = FLeitura->Leitor;
    if (!leitor.Checar(linha)) {
        Rejeitar(linha.Numero, linha.Texto, model, leitor.Alertas());
        return;
    }
    // The register's data first: the line's own values overwrite it.
    if (linha.Tipo >= 2)
        Preencher(model, linha.Valores.at(1).trimmed());
    KVEntityGenerico<TMovimentoModel>::AtribuirPorLayout(model, TLeitorMovimentoCSV::Layout(linha.Tipo), linha.Valores);
    // Written again after the assignment, so the plain digit wins over what the prefill or the
    // line's first value left there.
    model.ID_TIPO_MOVIMENTO = QString::number(linha.Tipo);
    Processar(linha.Numero, linha.Texto, model);
}

void TImportaMovimentoCSV::Encerrar()
{
    // Once the state is gone, Onde returns an empty text, Posicao the end of the scale and
    // TextoProgresso the frame's count of lines read.
    FLeitura.reset();
    TImportaMovimento::Encerrar();
}

QString TImportaMovimentoCSV::Onde() const
{
    if (!FLeitura)
        return {};
    const TMovimentoModel& model = FLeitura->Movimento.model();
    return QStringLiteral("Linha: ") + KVFormatarContagem(FLeitura->Numero) + QStringLiteral("\r\nProcedimento: ")
           + model.ID_TIPO_MOVIMENTO + QStringLiteral("\r\nNome: ") + model.NOME;
}

int TImportaMovimentoCSV::Posicao() const
{
    return FLeitura ? FLeitura->Leitor.PercentualLido() : FSubjectInfo.Max;
}

QString TImportaMovimentoCSV::TextoProgresso() const
{
    return KVFormatarContagem(FLeitura ? FLeitura->Numero : QtdLidos());
}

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
    const QString primeiro = valores.isEmpty() ? QString() : valores.first().trimmed();
    if (primeiro.size() != 1 || primeiro.front() < QLatin1Char('1') || primeiro.front() > QLatin1Char('5'))
        return 0;
    return primeiro.front().unicode() - '0';
}

} // namespace

// The delimited reader whose current line can be replaced (a byte-order mark dropped).
class TLeitorMovimentoCSV::TLeitor : public TKVDelimitedTextFile
{
public:
    void SetLine(const QString& line) { FLine = line; }
};

TLeitorMovimentoCSV::TLeitorMovimentoCSV(bool primeiraLinhaCabecalho) : FLeitor(std::make_unique<TLeitor>())
{
    FLeitor->Delimiter = QLatin1Char(';');
    FLeitor->FirstLineIsHeader = primeiraLinhaCabecalho;
    FLeitor->SkipBlankLines = true;
    FLeitor->AutomaticFillFields = false;
}

TLeitorMovimentoCSV::~TLeitorMovimentoCSV() = default;

const QStringList& TLeitorMovimentoCSV::Layout(int tipo)
{
    static const QStringList layouts[5] = {
        TMovimentoBLL::GetLayoutImportacaoInclusao(), TMovimentoBLL::GetLayoutImportacaoAlteracao(),
        TMovimentoBLL::GetLayoutimportacaoMudContratual(), TMovimentoBLL::GetLayoutimportacaoCancelamento(),
        TMovimentoBLL::GetLayoutimportacaoReativacao()};
    return layouts[qBound(1, tipo, 5) - 1];
}

bool TLeitorMovimentoCSV::Abrir(const QString& nomeArquivo)
{
    FErroAbertura.clear();
    FLeitor->FileName = nomeArquivo;
    if (!QFileInfo::exists(nomeArquivo)) {
        FErroAbertura = QStringLiteral("O arquivo não existe ") + nomeArquivo;
        return false;
    }
    if (!FLeitor->Open()) {
        FErroAbertura = FLeitor->OpenErrorText();
        return false;
    }
    return true;
}

int TLeitorMovimentoCSV::PercentualLido() const
{
    return FLeitor->GetReadParcent();
}

void TLeitorMovimentoCSV::UsarLayout(int tipo)
{
    if (tipo == FTipoLayout)
        return;
    TMovimentoModel modelo;
    FLeitor->FillTextFieldDef(modelo.GetFieldList(), Layout(tipo));
    FTipoLayout = tipo;
}

std::optional<TLinhaMovimentoCSV> TLeitorMovimentoCSV::Proxima()
{
    for (;;) {
        QString texto = FLeitor->ReadLine();
        if (texto.isEmpty() && FLeitor->Eof())
            return std::nullopt;
        if (!texto.isEmpty() && (texto.front() == QChar(0xFEFF) || texto.front() == QChar(0xFFFE)))
            texto.remove(0, 1);
        texto = texto.trimmed();
        if (texto.isEmpty())
            continue;
        TLinhaMovimentoCSV linha;
        linha.Numero = FLeitor->GetCurrentLineNumber();
        linha.Texto = texto;
        // The kind is the first value, so a wholly quoted line is read once unwrapped; the
        // values are split again under the kind's own layout, which decides how many there are.
        FLeitor->SetLine(texto);
        FLeitor->FillFields();
        linha.Tipo = TipoDe(FLeitor->values());
        if (linha.Tipo > 0 && linha.Tipo != FTipoLayout) {
            UsarLayout(linha.Tipo);
            FLeitor->FillFields();
        }
        linha.Valores = FLeitor->values();
        return linha;
    }
}

bool TLeitorMovimentoCSV::Checar(TLinhaMovimentoCSV& linha)
{
    FAlertas.Clear();
    const QString numero = QString::number(linha.Numero);
    if (linha.Tipo == 0) {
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
    if (encontrado != esperado && !(linha.Tipo <= 3 && encontrado == esperado - 1)) {
        FAlertas.AddError(QStringLiteral("A linha ") + numero + QStringLiteral(" deveria ter ") + QString::number(esperado)
                          + QStringLiteral(" campos, porém contém ") + QString::number(encontrado));
        return false;
    }
    TTextFieldDef definicoes;
    definicoes.Fields = FLeitor->fieldDefs().Fields.mid(0, encontrado);
    if (!FLeitor->Validate(linha.Valores, definicoes)) {
        FAlertas.AddAlertList(&FLeitor->GetAlertList());
        return false;
    }
    // Kinds 2 to 5 name their beneficiary by the CCO: cut to its column, a longer one would name
    // another beneficiary.
    if (linha.Tipo >= 2) {
        const QString cco = linha.Valores.at(1).trimmed();
        const int largura = definicoes.Fields.at(1).FieldLen;
        if (largura > 0 && cco.size() > largura) {
            FAlertas.AddError(QStringLiteral("O campo  CCO contém ") + QString::number(cco.size())
                              + QStringLiteral(" caracteres; o máximo é ") + QString::number(largura)
                              + QStringLiteral(".\r\nValor informado: ") + cco);
            return false;
        }
    }
    return true;
}

TImportaMovimentoCSV::TImportaMovimentoCSV(TFabricaMotor fabrica) : TImportaMovimento(std::move(fabrica)) {}

bool TImportaMovimentoCSV::Executar(const QString& nomeArquivo)
{
    TLeitorMovimentoCSV leitor(FPrimeiraLinhaCabecalho);
    TMovimento movimento;
    TMovimentoModel& model = movimento.model();
    int numero = 0;

    const auto ler = [&]() -> bool {
        if (!leitor.Abrir(nomeArquivo))
            return Falhar(leitor.ErroAbertura());
        while (std::optional<TLinhaMovimentoCSV> linha = leitor.Proxima()) {
            numero = linha->Numero;
            movimento.BLL().Clear(model);
            model.MovimentoID = TomarID();   // a rejected line uses up its id too
            if (linha->Tipo > 0)
                model.ID_TIPO_MOVIMENTO = QString::number(linha->Tipo);
            Identificar(model);
            FSubjectInfo.Position = leitor.PercentualLido();
            FSubjectInfo.VarText = KVFormatarContagem(numero);
            if (!Seguir())
                return Cancelar();
            if (!leitor.Checar(*linha)) {
                Rejeitar(numero, linha->Texto, model, leitor.Alertas());
                continue;
            }
            // The register's data first: the line's own values overwrite it.
            if (linha->Tipo >= 2)
                Preencher(model, linha->Valores.at(1).trimmed());
            KVEntityGenerico<TMovimentoModel>::AtribuirPorLayout(model, TLeitorMovimentoCSV::Layout(linha->Tipo),
                                                                 linha->Valores);
            model.ID_TIPO_MOVIMENTO = QString::number(linha->Tipo);
            Processar(numero, linha->Texto, model);
        }
        return true;
    };
    const auto onde = [&] {
        return QStringLiteral("Linha: ") + KVFormatarContagem(numero) + QStringLiteral("\r\nProcedimento: ")
               + model.ID_TIPO_MOVIMENTO + QStringLiteral("\r\nNome: ") + model.NOME;
    };
    FSubjectInfo.Max = 100;
    FSubjectInfo.Position = 0;
    return Importar(ler, onde);
}

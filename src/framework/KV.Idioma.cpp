#include "KV.Idioma.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>

namespace {

struct TTraducao
{
    const char* Contexto;
    const char* Texto;
    const char* Portugues;
};

// Texts Qt's widgets show that the Portuguese translation shipped with Qt 6 does not carry.
const TTraducao kTraducoes[] = {
    {"QAbstractFileIconProvider", "Drive", "Unidade"},
    {"QAbstractFileIconProvider", "Folder", "Pasta"},
    {"QAbstractFileIconProvider", "File Folder", "Pasta de arquivos"},
    {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
    {"QAbstractFileIconProvider", "Alias", "Atalho"},
    {"QAbstractFileIconProvider", "Unknown", "Desconhecido"},
};

class TKVTraducaoPropria : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        return KVIdioma::TraducaoPropria(context, sourceText);
    }
};

} // namespace

QString KVIdioma::TraducaoPropria(const char* contexto, const char* texto)
{
    if (!contexto || !texto)
        return {};
    for (const TTraducao& t : kTraducoes)
        if (qstrcmp(t.Contexto, contexto) == 0 && qstrcmp(t.Texto, texto) == 0)
            return QString::fromUtf8(t.Portugues);
    return {};
}

void KVIdioma::PrepararAmbiente()
{
    // What the C library makes of the machine's own variables, put back below when it does not
    // know pt_BR (Qt's own start-up would otherwise leave it in the plain "C" locale).
    const char* maquina = std::setlocale(LC_ALL, "");
    const QByteArray daMaquina = maquina ? QByteArray(maquina) : QByteArray();
    qputenv("LC_ALL", "pt_BR.UTF-8");
    qputenv("LANG", "pt_BR.UTF-8");
    qputenv("LANGUAGE", "pt_BR:pt");
    if (!std::setlocale(LC_ALL, "") && !daMaquina.isEmpty())
        std::setlocale(LC_ALL, daMaquina.constData());
}

void KVIdioma::InstalarTraducoes()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<QTranslator*>(QStringLiteral("KVTraducaoPropria"), Qt::FindDirectChildrenOnly))
        return;
    auto* qt = new QTranslator(app);
    qt->setObjectName(QStringLiteral("KVTraducaoQt"));
    if (qt->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    // Installed last, asked first; what it does not know goes on to Qt's.
    auto* propria = new TKVTraducaoPropria(app);
    propria->setObjectName(QStringLiteral("KVTraducaoPropria"));
    QCoreApplication::installTranslator(propria);
    // C code (the spreadsheet writer, the database client) formats and reads numbers with the C
    // library's locale: its decimal point stays '.'. Qt's formats do not depend on it.
    std::setlocale(LC_NUMERIC, "C");
}

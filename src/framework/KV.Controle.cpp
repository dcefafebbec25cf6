/*
 * Finds control characters in text and words the critique about them. A result of Primeiro other
 * than -1 is the code that Critica prints, beside a record name made by Registro, which blanks
 * such characters through Visivel. Primeiro and Visivel share the test EhControle, and the vector
 * path repeats its limits, so a change to the rule has to be made in both places.
 */
#include "KV.Controle.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace KVControle {

int Primeiro(QStringView texto)
{
    const auto* p = reinterpret_cast<const char16_t*>(texto.data());
    const qsizetype n = texto.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // Every value of every line passes here: eight characters at a time, a code up to 0x1F being
    // what subtracting 0x1F (saturated) zeroes.
    const __m128i limite = _mm_set1_epi16(0x1F);
    const __m128i del = _mm_set1_epi16(0x7F);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i achado = _mm_or_si128(_mm_cmpeq_epi16(_mm_subs_epu16(v, limite), zero), _mm_cmpeq_epi16(v, del));
        // The block is only known to hold a match; the loop below starts again at i to find which
        // character it is, and also takes the last seven or fewer.
        if (_mm_movemask_epi8(achado) != 0)
            break;
    }
#endif
    for (; i < n; ++i)
        if (EhControle(p[i]))
            return p[i];
    return -1;
}

QString Visivel(QStringView texto)
{
    QString r = texto.toString();
    for (QChar& c : r)
        if (EhControle(c.unicode()))
            c = QLatin1Char(' ');
    return r;
}

QString Registro(const QString& codigo, const QString& nome)
{
    const QString c = Visivel(codigo).trimmed();
    const QString n = Visivel(nome).simplified();
    // With one part missing the other stands alone, without the dash.
    if (c.isEmpty() || n.isEmpty())
        return c + n;
    return c + QStringLiteral(" - ") + n;
}

QString Critica(const QString& registro, const QString& campo, int codigo)
{
    const QString resto = QStringLiteral(" contém um caractere de controle (código ") + QString::number(codigo)
                          + QStringLiteral(").");
    if (registro.isEmpty())
        return QStringLiteral("O campo ") + campo + resto;
    return QStringLiteral("Registro ") + registro + QStringLiteral(": o campo ") + campo + resto;
}

} // namespace KVControle

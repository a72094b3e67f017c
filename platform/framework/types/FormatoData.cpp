#include "FormatoData.h"

namespace kiv {

QString FormatarData(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString FormatarCompetencia(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("MM/yyyy")) : QString(); }

}  // namespace kiv

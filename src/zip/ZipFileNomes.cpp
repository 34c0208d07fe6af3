// TZIPFile: nomes seguros no destino, datas DOS e a confirmação de sobrescrita.
#include <ctime>

#include "foundation/ArquivosUtil.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "interacao/ConfirmaSobrescrita.h"
#include "interacao/Perguntas.h"
#include "zip/ZipFile.h"

namespace {

// FILETIME counts from 1601 and time_t from 1970; this is the gap between them in seconds.
constexpr int64_t kSegundos1601a1970 = 11644473600LL;

}  // namespace

// Unpacks the DOS bit fields and lets mktime turn local time into UTC. Date 0x5A21 gives 45, 1 and
// 1, so 1 January 2025; time 0x6C3D gives 13, 33 and 29, so 13:33:58, as seconds are stored
// halved.
plataforma::FileTime FileTimeDeDOS(uint16_t data, uint16_t hora) {
    std::tm tm{};
    tm.tm_year = 1980 + (data >> 9) - 1900;
    tm.tm_mon = ((data >> 5) & 0xF) - 1;
    tm.tm_mday = data & 0x1F;
    tm.tm_hour = hora >> 11;
    tm.tm_min = (hora >> 5) & 0x3F;
    tm.tm_sec = (hora & 0x1F) * 2;
    // Lets mktime decide whether daylight saving applied on that date.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) {
        return 0;
    }
    // FILETIME ticks last 100 ns, ten million to the second.
    return static_cast<plataforma::FileTime>((static_cast<int64_t>(t) + kSegundos1601a1970) *
                                             10000000);
}

bool TZIPFile::ConfirmaSobrescrita(const WideString& arquivoOriginal, const WideString& arquivoNovo,
                                   TDateTime dataNovo, int64_t tamanhoNovo) {
    // A mesma forma (e o mesmo corte nos minutos) da data do arquivo que existe.
    const auto novo = [dataNovo, tamanhoNovo] {
        return DescricaoArquivoNovo(dataNovo, false, tamanhoNovo);
    };
    const bool grava = ::ConfirmaSobrescrita(porta, arquivoOriginal, arquivoNovo, novo,
                                             pSobrescreverTodos, pSubstituiExistente);
    // A refusal is counted here because ExtractFile still returns the full size for it.
    pNaoSobrescritos += grava ? 0 : 1;
    return grava;
}

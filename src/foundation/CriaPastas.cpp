#include "foundation/CriaPastas.h"

#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "platform/Arquivos.h"

namespace {
constexpr uint32_t kJaExiste = 183;
}

void CreateDirectories(const WideString& relPath, const WideString& destinationPath,
                       const std::function<void(const WideString& pasta)>& aoCriarNivel) {
    if (destinationPath.size() < 4 && relPath.empty()) {
        return;
    }
    const WideString full = destinationPath + relPath;
    const WideString raiz = RaizDoCaminho(full);
    // Quase sempre os níveis de cima já existem: um mkdir do último resolve (criou,
    // ou já existia). Só quando falta um nível de cima o caminho é percorrido.
    if (!aoCriarNivel && !full.empty() && full.back() == u'\\' && full.size() > raiz.size()) {
        const uint32_t r = plataforma::CriaPastaDoSistema(CaminhoLongo(full));
        if (r == 0 || r == kJaExiste) {
            return;
        }
    }
    size_t inicio = raiz.size();
    for (size_t barra = full.find(u'\\', inicio); barra != WideString::npos;
         barra = full.find(u'\\', inicio)) {
        const WideString nivel = full.substr(0, barra + 1);
        inicio = barra + 1;
        if (nivel.size() <= raiz.size()) {
            continue;
        }
        const uint32_t r = plataforma::CriaPastaDoSistema(CaminhoLongo(nivel));
        if (r != 0 && r != kJaExiste) {
            GeraExcecaoArquivo(r, nivel);
        }
        if (aoCriarNivel) {
            aoCriarNivel(nivel);
        }
    }
}

WideString ParteDePasta(const WideString& nome) {
    const size_t barra = nome.rfind(u'\\');
    return barra == WideString::npos ? WideString() : nome.substr(0, barra + 1);
}

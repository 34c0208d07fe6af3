/*
 * Stages the streams of one file in temporaries and gives them their final names only at the end.
 * Each stream goes through Abre, Grava and Fecha, which queues it in pProntos; Publica then
 * renames the whole queue. A stream still open when Abre or the destructor runs is thrown away,
 * and the destructor also deletes queued temporaries that were never published.
 */
#include "platform/FluxosEmArquivos.h"

#include "platform/CodigosErro.h"

namespace plataforma {

namespace {

constexpr char16_t kSufixoTemporario[] = u":~kap.tmp";

}  // namespace

// The size must exceed the suffix, so a name that is only the suffix does not count.
bool EhTemporarioDeFluxo(WideStringView nome) {
    const WideStringView sufixo(kSufixoTemporario);
    return nome.size() > sufixo.size() && nome.ends_with(sufixo);
}

WideString ArquivoDoFluxo(const WideString& arquivo, const WideString& fluxo) {
    if (fluxo.empty() || arquivo.empty()) {
        return WideString();
    }
    // Refusing ":" also keeps a stream name from ending in the temporary suffix: "a.txt" with "x"
    // gives "a.txt:x", staged as "a.txt:x:~kap.tmp".
    for (char16_t c : fluxo) {
        if (c < 0x20 || c == u'\\' || c == u'/' || c == u':') {
            return WideString();
        }
    }
    return arquivo + u":" + fluxo;
}

FluxosEmArquivos::~FluxosEmArquivos() {
    Descarta();
    for (const Pendente& p : pProntos) {
        (void)ApagaArquivoDoSistema(p.temporario);
    }
}

bool FluxosEmArquivos::Abre(const WideString& fluxo) {
    Descarta();
    const WideString final = ArquivoDoFluxo(pArquivo, fluxo);
    if (final.empty()) {
        return false;
    }
    const WideString temporario = final + kSufixoTemporario;
    uint32_t r = Arquivo::Abre(temporario, Acesso::Escrita, Compartilhamento::Nenhum,
                               Criacao::CriaNovo, pAberto);
    if ((r == erro::kArquivoExiste || r == erro::kJaExiste) && ArquivoLivre(temporario)) {
        // Sobra de uma restauração interrompida (ninguém o tem aberto): o nome é
        // só nosso. Aberto por uma restauração viva, fica com ela e o fluxo falha.
        (void)ApagaArquivoDoSistema(temporario);
        r = Arquivo::Abre(temporario, Acesso::Escrita, Compartilhamento::Nenhum, Criacao::CriaNovo,
                          pAberto);
    }
    if (r != erro::kSucesso) {
        return false;
    }
    pEmCurso = {fluxo, temporario, final};
    return true;
}

bool FluxosEmArquivos::Grava(const uint8_t* p, uint32_t n) {
    if (!pAberto.Aberto()) {
        return false;
    }
    while (n > 0) {
        uint32_t gravados = 0;
        // A write may be partial, so the loop advances by what was accepted; zero progress counts
        // as failure, or it would never end.
        if (pAberto.Grava(p, n, gravados) != erro::kSucesso || gravados == 0) {
            Descarta();
            return false;
        }
        p += gravados;
        n -= gravados;
    }
    return true;
}

void FluxosEmArquivos::Fecha() {
    if (pAberto.Aberto()) {
        pAberto.Fecha();
        pProntos.push_back(std::move(pEmCurso));
        pEmCurso = {};
    }
}

void FluxosEmArquivos::Descarta() {
    if (pAberto.Aberto()) {
        pAberto.Fecha();
        (void)ApagaArquivoDoSistema(pEmCurso.temporario);
        pEmCurso = {};
    }
}

std::vector<WideString> FluxosEmArquivos::Publica(bool substitui) {
    std::vector<WideString> naoForam;
    // One failed rename does not stop the others; its temporary is deleted and its stream name
    // returned to the caller.
    for (const Pendente& p : pProntos) {
        const uint32_t r = substitui ? SubstituiArquivo(p.temporario, p.final)
                                     : RenomeiaArquivo(p.temporario, p.final);
        if (r != erro::kSucesso) {
            (void)ApagaArquivoDoSistema(p.temporario);
            naoForam.push_back(p.fluxo);
        }
    }
    pProntos.clear();
    return naoForam;
}

}  // namespace plataforma

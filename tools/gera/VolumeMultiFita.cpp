#include "gera/VolumeMultiFita.h"

#include <stdexcept>

#include <zlib.h>

namespace gera {

std::vector<uint8_t> DeflateCru(std::span<const uint8_t> dados) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::vector<uint8_t> saida(deflateBound(&z, static_cast<uLong>(dados.size())) + 16);
    z.next_in = const_cast<Bytef*>(dados.data());
    z.avail_in = static_cast<uInt>(dados.size());
    z.next_out = saida.data();
    z.avail_out = static_cast<uInt>(saida.size());
    const int r = deflate(&z, Z_FINISH);
    saida.resize(z.total_out);
    deflateEnd(&z);
    if (r != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    return saida;
}

AreaComprimida MontaAreaComprimida(const VolumeGerado& v, int32_t tamanhoBloco,
                                   const CompressorDeFita& compressor) {
    AreaComprimida a;
    a.cabecalho = v.cabecalho;
    a.cabecalho.arquivos = static_cast<uint32_t>(v.itens.size());
    a.cabecalho.tamanho = 0;
    a.diretorio.versao = v.versaoDiretorio;
    a.diretorio.naoUsarBackupRead = v.naoUsarBackupRead;
    a.diretorio.tipoBackup = v.tipoBackup;
    a.diretorio.copiarACLs = v.copiarACLs;
    FitaGerada blocos(tamanhoBloco);
    uint32_t numero = 0;
    for (const auto& item : v.itens) {
        a.cabecalho.tamanho += TamanhoOriginal(item);
        EntradaGerada e = EntradaDoItem(v, item);
        if (!EhPasta(item)) {
            const std::vector<uint8_t> naFita = compressor ? compressor(item.dados) : item.dados;
            e.tamanhoNaFita = static_cast<int64_t>(naFita.size());
            const std::vector<uint8_t> bytes = ArquivoEnquadrado(v, item, e, ++numero, naFita);
            // Um arquivo sem bytes (versão < 7, vazio) ocupa zero blocos: começa onde o próximo.
            e.deslocamentoEmBlocos = blocos.ProximoEndereco();
            blocos.Blocos(bytes);
        }
        a.diretorio.entradas.push_back(std::move(e));
    }
    for (auto& objeto : blocos.Objetos()) {
        a.blocos.push_back(std::move(objeto.bytes));
    }
    return a;
}

FitasGeradas MontaFitasDoVolume(const FitasDoVolume& f) {
    AreaComprimida a = MontaAreaComprimida(f.volume, f.tamanhoBloco, f.compressor);
    // Fatias: [inicio[k], inicio[k+1]) na sequência de blocos da área.
    std::vector<int64_t> inicio{0};
    for (int64_t n : f.blocosPorFita) {
        inicio.push_back(inicio.back() + n);
    }
    const auto totalDeBlocos = static_cast<int64_t>(a.blocos.size());
    if (inicio.back() > totalDeBlocos) {
        throw std::invalid_argument("mais blocos nas fitas que na área de dados");
    }
    inicio.push_back(totalDeBlocos);
    const size_t nFitas = inicio.size() - 1;

    for (auto& e : a.diretorio.entradas) {
        if (!e.nome.empty() && e.nome.back() == u'\\') {
            continue;
        }
        size_t k = 0;
        while (k + 1 < nFitas && e.deslocamentoEmBlocos >= inicio[k + 1]) {
            ++k;
        }
        e.fita = static_cast<uint16_t>(f.volume.cabecalho.fita + k);
        e.deslocamentoEmBlocos -= inicio[k];
    }

    FitasGeradas g;
    for (size_t k = 0; k < nFitas; ++k) {
        FitaGerada fita(f.tamanhoBloco);
        fita.Blocos(BlocoDeValidacao(f.validacao, f.tamanhoBloco));
        if (k == 0) {
            for (const auto& v : f.antes) {
                AcrescentaVolume(fita, v, f.validacao.usaSetmarks);
            }
        }
        CabecalhoGerado cabecalho = a.cabecalho;
        cabecalho.fita = static_cast<uint16_t>(f.volume.cabecalho.fita + k);
        fita.Blocos(BytesDoCabecalho(cabecalho));
        fita.Filemark();
        g.primeiroBlocoDeDados.push_back(fita.ProximoEndereco());
        if (k == 0) {
            a.diretorio.posPrimeiroArquivo = fita.ProximoEndereco();
        }
        for (int64_t b = inicio[k]; b < inicio[k + 1]; ++b) {
            fita.Blocos(a.blocos[static_cast<size_t>(b)]);
        }
        if (k + 1 < nFitas) {
            fita.Blocos(BlocoDeFimDeParticao(f.tamanhoBloco));
        } else {
            fita.Filemark();
            fita.Blocos(BytesDoDiretorio(a.diretorio));
            fita.FimDeVolume(f.validacao.usaSetmarks);
            for (const auto& v : f.depois) {
                AcrescentaVolume(fita, v, f.validacao.usaSetmarks);
            }
        }
        g.fitas.push_back(std::move(fita));
    }
    g.diretorio = a.diretorio;
    return g;
}

}  // namespace gera

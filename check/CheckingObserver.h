// The checker's side of a load: what the reader tells, judged as it comes. Every finding is
// counted and the first ones kept, each placed in the file as it is found: the reader gives
// the Data text's cells in the file's bytes, and may give those bytes back once the gateway is
// told.
#pragma once

#include "CheckRules.h"
#include "FilePlaces.h"
#include "FindingStream.h"
#include "KeptFindings.h"
#include "MapFileReader.h"
#include "MarkupJudgements.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TiXmlText;

class CheckingObserver : public MapFileObserver, private FindingSink {
public:
    // Keeps the first `kept` findings in the report's order; of those that the parse of the
    // Data text gives, `heldInData` at most: past them, the reading `overflowed`.
    explicit CheckingObserver(size_t kept, size_t heldInData = kKeepAllFindings);
    // A second reading of a file whose first one overflowed: hands `output` every finding in
    // the report's order (see FindingStream), and counts none.
    CheckingObserver(StreamPlan plan, FindingOutput& output);
    ~CheckingObserver() override;

    FindingCounts counts;

    // Once the map is read: the findings kept, in the report's order.
    std::vector<MapFileFinding> keptFindings() { return kept_.take(); }
    bool overflowed() const { return dataFindings_ > heldInData_; }
    // Once an overflowed reading is done: what the second one needs.
    StreamPlan streamPlan(size_t limit);
    // A second reading stopped short: the held findings it has not handed out yet.
    void finishStream() { stream_->finish(); }

    DataTextUse dataTextUse() const override { return DataTextUse::kPlacesInFile; }
    void documentRead(const TiXmlDocument& document, const ParsedText& text) override;
    void mapElementRead(const TiXmlElement& map, uint16_t width, uint16_t height) override;
    void numberRead(const NumberReading& number) override;
    void dataRead(const TiXmlElement* data) override;
    void rowRead(const RowReading& row) override;
    void unknownCode(const CellReading& cell) override;
    void gatewayRead(const GatewayReading& gateway) override;
    void gatewayCellRead(const GatewayCellReading& cell) override;
    void goalRead(const GoalReading& goal) override;
    void mapRead(const Map& map) override;

private:
    // An element whose text the reader reads, that text (null when its first child is not
    // one) and where it starts in the file.
    struct ReadText {
        const TiXmlElement* element = nullptr;
        const TiXmlText* text = nullptr;
        FilePlace start;
    };

    KeptFindings kept_;
    size_t sequence_ = 0;
    // The parse of the Data text: whether the reader is in it, the sequences of the findings
    // it gave, how many it gave and how many of them are held.
    bool parsingData_ = false;
    size_t dataStart_ = 0, dataEnd_ = 0;
    size_t dataFindings_ = 0, heldInData_;
    // On a second reading.
    std::optional<FindingStream> stream_;
    const TiXmlDocument* document_ = nullptr;
    // The text the reader parsed, until the gateway is told.
    const char* source_ = "";
    size_t sourceLength_ = 0;
    // Places in it: one cursor, so that places asked in the file's order cost one pass.
    FilePlaces places_{"", 0};
    size_t parsed_ = 0;
    bool endsAtNul_ = false;
    size_t dataTextEnd_ = 0;
    const TiXmlElement* map_ = nullptr;
    size_t width_ = 0, height_ = 0;
    ReadText data_, gateway_;
    size_t rows_ = 0;
    // Found while the text lives, for findings made once the map is read.
    struct TextPlace {
        size_t offset = 0; // in the text's value, or in the file for the Data text's
        FilePlace place;
    };
    TextPlace firstExtraRow_, dataTextEndPlace_, gatewayQuote_;
    bool gatewayGiven_ = false;
    FilePlace goalPlace_;

    // Counts the finding, and keeps it when it comes among the first: only then is its
    // message made, which a file of millions of findings would spend most of its time on.
    // It is ranked at `rankedAt` and `offset` (see Rank).
    template <typename Message>
    void found(CheckRule rule, FilePlace rankedAt, size_t offset, FilePlace place, Message message,
               size_t row, size_t cell);
    void add(CheckRule rule, FilePlace place, std::string message) override;
    void add(CheckRule rule, FilePlace place, std::string message, size_t row, size_t cell);
    // A finding of the Data text, at `offset` in the text the reader parsed.
    template <typename Message>
    void addInData(size_t offset, CheckRule rule, Message message, size_t row = 0, size_t cell = 0);
    // One in an element's text, found already.
    void addInText(const ReadText& text, const TextPlace& at, CheckRule rule, std::string message,
                   size_t row = 0, size_t cell = 0);

    // The element's text as the findings in it are first placed: at its start.
    static ReadText textOf(const TiXmlElement* element);
    // What the document holds beside the Map the reader reads: other elements, a NUL byte
    // that ends the text, and text where TinyXML stopped reading.
    void judgeTopLevel();
    FilePlace placeOfNul();
    void judgeRowCount();
    // A number the reader took from an attribute: missing, not whole, or changed by the
    // reading.
    void judgeNumber(const TiXmlElement& element, const char* attribute, const char* text,
                     int64_t stored);
    void judgeGatewayNumber(const std::string& text, const TextPlace& at, int16_t stored,
                            const char* which);
    void addRemarks(const Map& map);
    // Where the characters at `positions` of the gateway's text (in increasing order) are in
    // the file; its start where the text cannot be read again in step.
    std::vector<TextPlace> placesInGatewayText(const std::vector<size_t>& positions);
};

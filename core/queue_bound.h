// The bound on the work a component queues for another thread or for later
// (the notes of a Note Event, the waves of a Trigger Thread, the messages of
// a Midi Buffer, the programs a Shell Execute has running).
//
// Such a component fed by what its own queued work changes could otherwise
// queue faster than the work runs, and its memory would grow until the
// process dies. The bound counts places: work takes its places before it is
// queued and gives them back when it has run to its end (including what it
// set off on the way). Work that does not fit is dropped and the design is
// told once (kn::ReportQueueFull). From that first drop the bound refuses
// all work until every place has been given back, so that a queue that
// feeds itself runs dry instead of staying full for ever; the design then
// plays on as before.
#pragma once

#include <mutex>

class CInst;

namespace kn {

class QueueBound {
 public:
  // `limit` places; `queue` names the queue in the design's message
  // ("note queue").
  QueueBound(int limit, const char* queue) : m_nLimit(limit), m_pQueue(queue) {}
  QueueBound(const QueueBound&) = delete;
  QueueBound& operator=(const QueueBound&) = delete;

  // Takes n places for work `owner` is about to queue. False when they do
  // not fit or the bound refuses: the work is then dropped. Any thread; the
  // first drop raises the design's message, so call it holding no lock the
  // window's thread could wait for.
  bool Take(const CInst* owner, int n = 1);
  // Gives back n places once their work has run to its end, or was
  // dropped after all.
  void Release(int n = 1);

  int Limit() const { return m_nLimit; }
  // Places taken now, the most taken at once, and work dropped.
  int Queued() const;
  int Peak() const;
  int Dropped() const;
  // True from the first drop until every place has been given back.
  bool Refusing() const;

 private:
  const int m_nLimit;
  const char* const m_pQueue;
  // Guards the counts and the flag below; a leaf lock (nothing is called
  // while it is held).
  mutable std::mutex m_mutex;
  int m_nQueued = 0;
  int m_nPeak = 0;
  int m_nDropped = 0;
  bool m_bRefusing = false;
};

}  // namespace kn

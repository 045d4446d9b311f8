/*
 * Turns each call into one line-separated message: a kind letter, the target's connection id, then
 * the room id and payload where the call has them. publish() sends it to the target node's
 * channel. Fields are known by position alone, so their order is the format the nodes must share.
 */
#include "server/RemotePlayerChannel.h"

namespace {

constexpr const char* CHANNEL_PREFIX = "wc:node:";

}  // namespace

RemotePlayerChannel::RemotePlayerChannel(RedisPublisher& publisher, Address target,
                                         std::string roomId, Address sender)
    : publisher_(publisher),
      target_(std::move(target)),
      roomId_(std::move(roomId)),
      sender_(std::move(sender)) {}

std::string RemotePlayerChannel::channelOf(const std::string& node) {
    return CHANNEL_PREFIX + node;
}

void RemotePlayerChannel::publish(const std::string& message) {
    publisher_.publish(channelOf(target_.node), message);
}

void RemotePlayerChannel::deliver(std::string text) {
    publish(std::string(1, RELAY) + '\n' + target_.connection + '\n' + roomId_ + '\n' + text);
}

void RemotePlayerChannel::roomConnected(std::string announcement, std::weak_ptr<PlayerChannel>,
                                        std::string partnerClientId) {
    // The client id goes last, after six fields, since a line break inside it would shift any
    // field behind it.
    publish(std::string(1, CONNECTED) + '\n' + target_.connection + '\n' + roomId_ + '\n' +
            sender_.node + '\n' + sender_.connection + '\n' + announcement + '\n' +
            partnerClientId);
}

void RemotePlayerChannel::roomEnded(std::string reply) {
    publish(std::string(1, ENDED) + '\n' + target_.connection + '\n' + roomId_ + '\n' + reply);
}

void RemotePlayerChannel::replaced() {
    publish(std::string(1, REPLACED) + '\n' + target_.connection);
}
